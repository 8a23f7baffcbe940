/*
 * Tests LinkedList, which is reached by index and caches the node of the last index it went to,
 * together with that index; a few GrowableArray cases follow. Each index lookup starts its walk
 * from the first node, the cached node or the last node, and LastWalkSteps tells how many links it
 * followed, so tests can check the start chosen and that a forward loop costs about one step per
 * item. Inserting and removing must keep the cached node and its index in agreement, which
 * PositionOf checks by walking from the first node.
 */
#include "core/LinkedList.h"
#include "core/GrowableArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reading by index also moves the cache onto each item in turn.
std::vector<int> Contents(LinkedList<int>& list)
{
    std::vector<int> items;
    for (int i = 0; i < list.Size(); ++i)
        items.push_back(list.GetData(i));
    return items;
}

void Fill(LinkedList<int>& list, int count)
{
    for (int i = 0; i < count; ++i)
        list.PutDataAtEnd(i);
}

// Index of a node counted from the first node, or -1.
int PositionOf(LinkedList<int>& list, LinkedList<int>::Node* node)
{
    int at = 0;
    for (auto* n = list.First(); n; n = n->next, ++at)
        if (n == node)
            return at;
    return -1;
}

}  // namespace

TEST(LinkedList, EmptyListAnswersNullEverywhere)
{
    LinkedList<int> list;
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(5), nullptr);
    // GetData past the end gives an int of 0, and removing from an empty list changes nothing.
    EXPECT_EQ(list.GetData(0), 0);
    list.RemoveData(0);
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.CachedIndex(), -1);
}

TEST(LinkedList, EndAndStartInsertionsKeepTheCacheOnItsNode)
{
    LinkedList<int> list;
    list.PutDataAtEnd(10);
    EXPECT_EQ(list.CachedIndex(), 0);
    EXPECT_EQ(list.Cached(), list.First());
    auto* cached = list.Cached();
    // Inserting at the start moves every index up by one, so the cached node stays and its index
    // becomes 1.
    list.PutDataAtStart(5);
    EXPECT_EQ(list.Cached(), cached);
    EXPECT_EQ(list.CachedIndex(), 1);
    EXPECT_EQ(Contents(list), (std::vector<int>{5, 10}));
}

TEST(LinkedList, PutDataAtIndexPlacesTheItemAtThatPosition)
{
    struct Case {
        int index;
        std::vector<int> expected;
    };
    // An index past the end, such as 50, appends the item.
    const Case cases[] = {
        {0, {99, 0, 1, 2, 3, 4}},
        {2, {0, 1, 99, 2, 3, 4}},
        {5, {0, 1, 2, 3, 4, 99}},
        {50, {0, 1, 2, 3, 4, 99}},
    };
    for (const Case& c : cases) {
        LinkedList<int> list;
        Fill(list, 5);
        list.PutDataAtIndex(99, c.index);
        EXPECT_EQ(Contents(list), c.expected) << "index " << c.index;
        // After any insertion, the cached node must sit at the cached index.
        EXPECT_EQ(PositionOf(list, list.Cached()), list.CachedIndex());
    }
}

TEST(LinkedList, RemovalRepairsTheCache)
{
    LinkedList<int> only;
    only.PutDataAtEnd(1);
    only.RemoveData(0);
    EXPECT_EQ(only.CachedIndex(), -1);
    EXPECT_EQ(only.Cached(), nullptr);
    EXPECT_EQ(only.First(), nullptr);
    EXPECT_EQ(only.Last(), nullptr);

    LinkedList<int> list;
    Fill(list, 5);
    // After Fill the cache is on index 0, so this removes the cached node, and the cache moves
    // onto the new first node.
    list.RemoveData(0);
    EXPECT_EQ(list.CachedIndex(), 0);
    EXPECT_EQ(list.Cached()->data, 1);

    // The cache ends on the node before the removed one, at index 1 with the value 2.
    list.RemoveData(2);  // removes 3
    EXPECT_EQ(list.CachedIndex(), 1);
    EXPECT_EQ(list.Cached()->data, 2);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 4}));

    // Removing the last node makes the node before it the last, with a null next.
    list.RemoveData(2);  // the last one
    EXPECT_EQ(list.Last()->data, 2);
    EXPECT_EQ(list.Last()->next, nullptr);
}

// The walk starts at the first node, the cache or the last node, whichever the
// rule picks; the number of steps tells which one it was.
TEST(LinkedList, WalkStartsFromTheNearestOfFirstCacheAndLast)
{
    struct Case {
        int cacheAt;
        int target;
        int steps;
    };
    // In these cases the walk starts from the first node when target <= cache / 2, and from the
    // last node when target - cache > size - target; otherwise it starts from the cache, a tie
    // included: cache 2 and target 6 give 4 = 4, so 4 steps.
    const Case cases[] = {
        {8, 3, 3},  // 3 <= 8/2: from the first node
        {2, 9, 0},  // 9-2 > 10-9: from the last node
        {2, 6, 4},  // 6-2 = 10-6: from the cache
        {0, 7, 2},  // after filling the cache is at 0: 7-0 > 10-7, from the last node
    };
    for (const Case& c : cases) {
        LinkedList<int> list;
        Fill(list, 10);
        // Going to cacheAt first puts the cache there.
        list.GetItem(c.cacheAt);
        ASSERT_EQ(list.GetItem(c.target)->data, c.target);
        EXPECT_EQ(list.LastWalkSteps(), c.steps) << "cache " << c.cacheAt << " target " << c.target;
        EXPECT_EQ(list.CachedIndex(), c.target);
    }
}

TEST(LinkedList, SequentialLoopCostsOneStepPerItem)
{
    LinkedList<int> list;
    Fill(list, 1000);
    int total = 0;
    for (int i = 0; i < list.Size(); ++i) {
        EXPECT_EQ(list.GetData(i), i);
        total += list.LastWalkSteps();
    }
    // Each GetData(i) starts from the cache left at i - 1, one step away, so 1000 items cost at
    // most 1000 steps.
    EXPECT_LE(total, 1000);
}

TEST(LinkedList, EmptyAndDeleteFreesHeapItems)
{
    LinkedList<std::vector<int>*> list;
    list.PutDataAtEnd(new std::vector<int>(3));
    // The list holds a null among the heap items it deletes.
    list.PutDataAtEnd(nullptr);
    list.PutDataAtEnd(new std::vector<int>(5));
    list.EmptyAndDelete();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.CachedIndex(), -1);
}

TEST(GrowableArray, CapacityDoublesFromOne)
{
    GrowableArray<int> array;
    std::vector<int> capacities{array.Capacity()};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(array.Push(i * 10), i);
        capacities.push_back(array.Capacity());
    }
    // Capacity starts at 0, goes to 1 and then doubles whenever a push finds the array full.
    EXPECT_EQ(capacities, (std::vector<int>{0, 1, 2, 4, 4, 8, 8, 8, 8}));
    EXPECT_EQ(array[3], 30);
    EXPECT_EQ(array.Pop(), 70);
    EXPECT_EQ(array.Size(), 7);
}

TEST(GrowableArray, PopOnEmptyGivesTheEmptyValue)
{
    GrowableArray<const char*> array;
    // Popping an empty array gives a value-initialised item: null for pointers, 0 for ints.
    EXPECT_EQ(array.Pop(), nullptr);
    GrowableArray<int> numbers;
    EXPECT_EQ(numbers.Pop(), 0);
}
