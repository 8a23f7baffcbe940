#pragma once
// A Hashtable whose used slots are also threaded in ascending key order
// (ignoring case), so that its entries can be listed alphabetically.
// Walk: for (int s = table.FirstSlot(); s != -1; s = table.NextSlot(s)).
#include "core/Hashtable.h"

template <typename T>
class SortedHashtable : protected Hashtable<T> {
    using Base = Hashtable<T>;

public:
    // Inserting only through this class keeps the chain whole.
    using Base::GetIndex;
    using Base::GetData;
    using Base::GetKey;
    using Base::Capacity;
    using Base::Size;

    SortedHashtable() { m_next = NewChainArray(Base::m_capacity); }
    ~SortedHashtable() { free(m_next); }

    // Stores a copy of the key and links its slot after the last smaller key.
    int PutData(const char* key, T value)
    {
        if (Base::NeedsGrowth())
            Grow();
        int slot = Base::PlaceInFirstEmptySlot(NewStr(key), value);
        LinkInOrder(slot);
        return slot;
    }

    int FirstSlot() const { return m_first; }
    // The slot holding the next key in order, or -1 after the last.
    int NextSlot(int slot) const { return m_next[slot]; }

    void Empty()
    {
        Base::Empty();
        m_first = -1;
    }

    void EmptyAndDelete()
    {
        Base::EmptyAndDelete();
        m_first = -1;
    }

private:
    static int* NewChainArray(unsigned capacity)
    {
        int* next = static_cast<int*>(malloc(capacity * sizeof(int)));
        FatalAssert(next != nullptr, "SortedHashtable ran out of memory");
        return next;
    }

    void LinkInOrder(int slot)
    {
        const char* key = Base::m_keys[slot];
        int before = -1;
        int after = m_first;
        while (after != -1 && CompareNoCase(Base::m_keys[after], key) < 0) {
            before = after;
            after = m_next[after];
        }
        m_next[slot] = after;
        if (before == -1)
            m_first = slot;
        else
            m_next[before] = slot;
    }

    // Doubles the capacity and re-inserts the keys by walking the old chain,
    // appending each one, so the order is kept without comparing again.
    void Grow()
    {
        char** oldKeys = Base::m_keys;
        T* oldValues = Base::m_values;
        int* oldNext = m_next;
        int oldFirst = m_first;
        Base::AllocateSlots(2 * Base::m_capacity);
        m_next = NewChainArray(Base::m_capacity);
        m_first = -1;
        int last = -1;
        for (int old = oldFirst; old != -1; old = oldNext[old]) {
            int slot = Base::PlaceInFirstEmptySlot(oldKeys[old], oldValues[old]);
            m_next[slot] = -1;
            if (last == -1)
                m_first = slot;
            else
                m_next[last] = slot;
            last = slot;
        }
        Base::FreeArrays(oldKeys, oldValues);
        free(oldNext);
    }

    // Slot indices are kept in 32 bits, so a large table cannot wrap them.
    int* m_next = nullptr;
    int m_first = -1;
};
