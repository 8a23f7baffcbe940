/*
 * Tests Hashtable, whose string keys are found ignoring case, and SortedHashtable, which also
 * chains its slots in key order. A new table has four slots and doubles when an entry would fill
 * more than half of them, so the tests check that lookups survive rehashing. PutData and GetIndex
 * answer slot indexes that GetData and GetKey take. The distance of each key from its home slot,
 * HashKey & (capacity - 1), is measured to check that similar keys spread out. Empty and
 * EmptyAndDelete are checked to differ only in deleting the values.
 */
#include "core/Hashtable.h"
#include "core/SortedHashtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A value that counts its own destruction.
struct Counted {
    // Counted adds one to a shared counter when destroyed, so a test can count the values the
    // table deleted.
    explicit Counted(int* deaths) : m_deaths(deaths) {}
    ~Counted() { ++*m_deaths; }
    int* m_deaths;
};

std::string KeyOf(int i)
{
    // Keys come out of numeric order and differ for every i from 0 to 10006; e.g. i = 2 gives
    // 15838 % 10007 = 5831, so "Key5831".
    return "Key" + std::to_string(i * 7919 % 10007);
}

template <typename Table>
std::vector<std::string> KeysInChainOrder(const Table& table)
{
    std::vector<std::string> keys;
    // Follows the sorted chain from FirstSlot through NextSlot until -1.
    for (int slot = table.FirstSlot(); slot != -1; slot = table.NextSlot(slot))
        keys.push_back(table.GetKey(slot));
    return keys;
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    // Sorting with the table's own CompareNoCase lets the chain be compared with the sorted keys
    // exactly.
    return CompareNoCase(a.c_str(), b.c_str()) < 0;
}

}  // namespace

TEST(Hashtable, DoublesAtTheThirdEntryOfANewTable)
{
    Hashtable<int*> table;
    int values[3] = {};
    EXPECT_EQ(table.Capacity(), 4);
    table.PutData("one", &values[0]);
    table.PutData("two", &values[1]);
    EXPECT_EQ(table.Capacity(), 4);
    // Two entries fit half of four slots; the third would not, so the table doubles to 8.
    table.PutData("three", &values[2]);
    EXPECT_EQ(table.Capacity(), 8);
    EXPECT_EQ(table.Size(), 3);
    EXPECT_EQ(table.GetData(table.GetIndex("one")), &values[0]);
    EXPECT_EQ(table.GetData(table.GetIndex("two")), &values[1]);
    EXPECT_EQ(table.GetData(table.GetIndex("three")), &values[2]);
}

TEST(Hashtable, LookupsStayRightAfterManyGrowths)
{
    const int count = 1000;
    std::vector<int> values(count);
    Hashtable<int*> table;
    for (int i = 0; i < count; ++i)
        table.PutData(KeyOf(i).c_str(), &values[i]);
    EXPECT_EQ(table.Size(), count);
    // 1000 entries fill more than half of 1024 slots, so the table ends at 2048.
    EXPECT_EQ(table.Capacity(), 2048);  // never more than half full
    for (int i = 0; i < count; ++i) {
        int slot = table.GetIndex(KeyOf(i).c_str());
        ASSERT_GE(slot, 0) << KeyOf(i);
        EXPECT_EQ(table.GetData(slot), &values[i]) << KeyOf(i);
        EXPECT_STREQ(table.GetKey(slot), KeyOf(i).c_str());
    }
    // KeyOf never gives a number above 10006, so "Key10008" is absent.
    EXPECT_EQ(table.GetIndex("Key10008"), -1);
    EXPECT_EQ(table.GetIndex(""), -1);
}

TEST(Hashtable, KeysAreFoundIgnoringCase)
{
    Hashtable<int*> table;
    int tab = 0, font = 0;
    int tabSlot = table.PutData("TabSize", &tab);
    table.PutData("MainFontName", &font);
    EXPECT_EQ(table.GetIndex("tabsize"), tabSlot);
    EXPECT_EQ(table.GetIndex("TABSIZE"), tabSlot);
    EXPECT_EQ(table.GetData(table.GetIndex("mainFONTname")), &font);
    EXPECT_EQ(table.GetIndex("TabSiz"), -1);
    // The hash ignores case as well, so every spelling of a key starts probing at the same home
    // slot.
    EXPECT_EQ(Hashtable<int*>::HashKey("TabSize"), Hashtable<int*>::HashKey("tABsIZE"));
}

// Keys of the shapes settings have (common prefixes, numbers, letters swapped)
// must spread over the slots: no key may sit far from its home slot.
TEST(Hashtable, SimilarKeysSpreadSoProbesStayShort)
{
    struct Case {
        const char* format;
        int count;
    };
    const Case cases[] = {{"Key%d", 4096}, {"FindBoxHistory%d", 4096}, {"%dWindowLeft", 256}, {"a%db", 1000}};
    for (const Case& c : cases) {
        Hashtable<int*> table;
        int value = 0;
        std::vector<std::string> keys;
        for (int i = 0; i < c.count; ++i) {
            char key[64];
            snprintf(key, sizeof(key), c.format, i);
            keys.push_back(key);
            table.PutData(key, &value);
        }
        long probes = 0;
        int longest = 0;
        int mask = table.Capacity() - 1;
        for (const std::string& key : keys) {
            int slot = table.GetIndex(key.c_str());
            ASSERT_GE(slot, 0) << key;
            // The mask keeps the distance non-negative when probing wrapped past the last slot,
            // e.g. home 1022 and slot 1 in 1024 slots: (1 - 1022) & 1023 = 3.
            int distance = (slot - static_cast<int>(Hashtable<int*>::HashKey(key.c_str()) & mask)) & mask;
            probes += distance + 1;
            longest = std::max(longest, distance);
        }
        EXPECT_LT(static_cast<double>(probes) / c.count, 2.0) << c.format;
        EXPECT_LT(longest, 40) << c.format;
    }
    // The hash depends on letter order, so swapped letters land apart.
    EXPECT_NE(Hashtable<int*>::HashKey("ab"), Hashtable<int*>::HashKey("ba"));
    EXPECT_EQ(Hashtable<int*>::HashKey("Key_1"), Hashtable<int*>::HashKey("kEY_1"));
}

TEST(Hashtable, EqualKeyAddedLaterIsNotTheOneFound)
{
    Hashtable<int*> table;
    int first = 0, second = 0;
    // PutData does not replace an equal key: the second one takes another slot, the first stays
    // the one found and Size counts both.
    int firstSlot = table.PutData("Name", &first);
    int secondSlot = table.PutData("NAME", &second);
    EXPECT_NE(firstSlot, secondSlot);
    EXPECT_EQ(table.GetIndex("name"), firstSlot);
    EXPECT_EQ(table.Size(), 2);
}

TEST(Hashtable, EmptyKeepsCapacityAndEmptyAndDeleteDestroysValues)
{
    int deaths = 0;
    Hashtable<Counted*> table;
    for (int i = 0; i < 5; ++i)
        table.PutData(KeyOf(i).c_str(), new Counted(&deaths));
    int capacity = table.Capacity();
    // Each of the five values is deleted, but the slots are kept.
    table.EmptyAndDelete();
    EXPECT_EQ(deaths, 5);
    EXPECT_EQ(table.Size(), 0);
    EXPECT_EQ(table.Capacity(), capacity);
    EXPECT_EQ(table.GetIndex(KeyOf(0).c_str()), -1);

    // kept lives on the stack, so only Empty, which leaves values alone, may clear it.
    Counted kept(&deaths);
    table.PutData("kept", &kept);
    table.Empty();
    EXPECT_EQ(deaths, 5);  // Empty leaves the values alone
    EXPECT_EQ(table.GetIndex("kept"), -1);
}

TEST(Hashtable, GrowingPast65536SlotsIsReportedAndStillWorks)
{
    ResetFatalAssertForTests();
    Hashtable<int*> table;
    int value = 0;
    // 65536 slots hold 32768 entries at half full, so entry 32769 doubles them to 131072;
    // FatalAssert reports that once and the table keeps working.
    const int count = 32769;  // the entry that doubles 65536 slots
    for (int i = 0; i < count; ++i)
        table.PutData(("k" + std::to_string(i)).c_str(), &value);
    EXPECT_EQ(FatalAssertFailureCount(), 1);
    EXPECT_EQ(table.Capacity(), 131072);
    EXPECT_GE(table.GetIndex("k0"), 0);
    EXPECT_GE(table.GetIndex("k32768"), 0);
    ResetFatalAssertForTests();
}

TEST(SortedHashtable, ChainListsKeysInOrderIgnoringCaseAcrossGrowths)
{
    SortedHashtable<int*> table;
    std::vector<std::string> keys = {"sleep",   "Render", "flip", "Zeta",  "alpha", "Beta", "gamma",
                                     "DocView", "delta",  "Text", "input", "Menu",  "eta",  "Kappa"};
    std::vector<int> values(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        table.PutData(keys[i].c_str(), &values[i]);
    // Fourteen keys double the table at the third, fifth and ninth entries: 4 to 8, 16 and 32.
    EXPECT_EQ(table.Capacity(), 32);  // grew three times on the way

    std::vector<std::string> expected = keys;
    std::sort(expected.begin(), expected.end(), LessNoCase);
    EXPECT_EQ(KeysInChainOrder(table), expected);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(table.GetData(table.GetIndex(keys[i].c_str())), &values[i]) << keys[i];
}

TEST(SortedHashtable, ManyKeysStayOrderedAndEmptyClearsTheChain)
{
    SortedHashtable<int*> table;
    int value = 0;
    std::vector<std::string> keys;
    for (int i = 0; i < 300; ++i) {
        keys.push_back(KeyOf(i));
        table.PutData(keys.back().c_str(), &value);
    }
    std::sort(keys.begin(), keys.end(), LessNoCase);
    // 300 keys and several growths still leave the chain in case-insensitive order.
    EXPECT_EQ(KeysInChainOrder(table), keys);

    table.Empty();
    // Empty also clears the chain, and new keys are linked in order: "A" comes before "b" though
    // put later.
    EXPECT_EQ(table.FirstSlot(), -1);
    table.PutData("b", &value);
    table.PutData("A", &value);
    EXPECT_EQ(KeysInChainOrder(table), (std::vector<std::string>{"A", "b"}));
}
