// The growth of GrowableArray: doubling that stops at the largest int rather
// than wrapping round to a negative capacity, and contents kept through growth.
#include "core/GrowableArray.h"

#include <climits>
#include <gtest/gtest.h>

TEST(GrowableArray, CapacityDoublesUpToTheLargestIntAndNoFurther)
{
    struct Case {
        int capacity;
        int grown;
    } cases[] = {
        {0, 1}, {1, 2}, {1000, 2000}, {1 << 29, 1 << 30}, {1 << 30, INT_MAX}, {INT_MAX - 1, INT_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(GrowableArray<char>::GrownCapacity(c.capacity), c.grown) << c.capacity;
}

TEST(GrowableArray, PushKeepsEveryItemThroughGrowth)
{
    GrowableArray<int> array;
    for (int i = 0; i < 100000; ++i)
        EXPECT_EQ(array.Push(i * 3), i);
    ASSERT_EQ(array.Size(), 100000);
    EXPECT_GE(array.Capacity(), 100000);
    for (int i = 0; i < 100000; ++i)
        ASSERT_EQ(array[i], i * 3);
    EXPECT_EQ(array.Pop(), 99999 * 3);
}
