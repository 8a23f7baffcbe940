#pragma once
// A string-keyed table with open addressing and linear probing. Keys are
// compared ignoring letter case and hashed case-blind with a mixing hash. The table
// doubles before it would become more than half full, so probe sequences stay
// short and always reach an empty slot. Single entries are never removed.
#include "core/FatalAssert.h"
#include "core/StringHelpers.h"

#include <cstdint>
#include <cstdlib>
#include <type_traits>

template <typename T>
class Hashtable {
public:
    Hashtable() { AllocateSlots(kInitialCapacity); }
    ~Hashtable()
    {
        Empty();
        FreeArrays(m_keys, m_values);
    }
    Hashtable(const Hashtable&) = delete;
    Hashtable& operator=(const Hashtable&) = delete;

    // Stores a copy of the key with the value and answers the slot. An equal key
    // already present is not looked for: the earlier entry stays the one found.
    int PutData(const char* key, T value)
    {
        if (NeedsGrowth()) {
            FatalAssert(m_capacity < 65536, "Hashtable grew too large");
            Grow();
        }
        return PlaceInFirstEmptySlot(NewStr(key), value);
    }

    // The slot of the first entry whose key equals `key` ignoring case, or -1.
    int GetIndex(const char* key) const
    {
        for (int slot = StartSlot(key); m_keys[slot]; slot = (slot + 1) & m_mask)
            if (EqualsNoCase(m_keys[slot], key))
                return slot;
        return -1;
    }

    T GetData(int slot) const { return m_values[slot]; }
    // The key of a slot, or null for an empty slot.
    const char* GetKey(int slot) const { return m_keys[slot]; }
    int Capacity() const { return static_cast<int>(m_capacity); }
    int Size() const { return static_cast<int>(m_capacity) - m_freeSlots; }

    // Forgets every entry; the capacity stays.
    void Empty()
    {
        for (unsigned slot = 0; slot < m_capacity; ++slot) {
            free(m_keys[slot]);
            m_keys[slot] = nullptr;
            m_values[slot] = T{};
        }
        m_freeSlots = static_cast<int>(m_capacity);
    }

    // Deletes the value of every used slot, then forgets the entries.
    void EmptyAndDelete()
    {
        static_assert(std::is_pointer_v<T>, "EmptyAndDelete needs pointer values");
        for (unsigned slot = 0; slot < m_capacity; ++slot)
            if (m_keys[slot])
                delete m_values[slot];
        Empty();
    }

    // 32-bit hash that ignores the letter-case bit: FNV-1a over the bytes, then a
    // final avalanche so that the low bits, which pick the slot, depend on every
    // character and on their order. Similar keys ("Key1", "Key2", "yeK1") land far
    // apart, so probe sequences stay short however many keys there are.
    static unsigned HashKey(const char* key)
    {
        uint32_t hash = 2166136261u;
        for (const unsigned char* c = reinterpret_cast<const unsigned char*>(key); *c; ++c) {
            hash ^= *c & 0xDFu;
            hash *= 16777619u;
        }
        hash ^= hash >> 16;
        hash *= 0x85EBCA6Bu;
        hash ^= hash >> 13;
        hash *= 0xC2B2AE35u;
        hash ^= hash >> 16;
        return hash;
    }

protected:
    static constexpr unsigned kInitialCapacity = 4;

    bool NeedsGrowth() const { return 2 * m_freeSlots <= static_cast<int>(m_capacity); }
    int StartSlot(const char* key) const { return static_cast<int>(HashKey(key)) & m_mask; }

    // Puts a key copy (taken over, not copied) into the first empty slot of its probe sequence.
    int PlaceInFirstEmptySlot(char* key, T value)
    {
        int slot = StartSlot(key);
        while (m_keys[slot])
            slot = (slot + 1) & m_mask;
        m_keys[slot] = key;
        m_values[slot] = value;
        --m_freeSlots;
        return slot;
    }

    // Replaces the arrays by empty ones of the given capacity; the caller
    // re-inserts the old entries and then releases the old arrays.
    void AllocateSlots(unsigned capacity)
    {
        m_keys = static_cast<char**>(calloc(capacity, sizeof(char*)));
        m_values = static_cast<T*>(calloc(capacity, sizeof(T)));
        FatalAssert(m_keys && m_values, "Hashtable ran out of memory");
        m_capacity = capacity;
        m_mask = static_cast<int>(capacity - 1);
        m_freeSlots = static_cast<int>(capacity);
    }

    static void FreeArrays(char** keys, T* values)
    {
        free(keys);
        free(values);
    }

    char** m_keys = nullptr;
    T* m_values = nullptr;
    int m_freeSlots = 0;
    unsigned m_capacity = 0;
    int m_mask = 0;

private:
    static_assert(std::is_trivially_copyable_v<T>, "Hashtable holds plain values");

    // Doubles the capacity; the key copies move to their new slots.
    void Grow()
    {
        char** oldKeys = m_keys;
        T* oldValues = m_values;
        unsigned oldCapacity = m_capacity;
        AllocateSlots(2 * oldCapacity);
        for (unsigned slot = 0; slot < oldCapacity; ++slot)
            if (oldKeys[slot])
                PlaceInFirstEmptySlot(oldKeys[slot], oldValues[slot]);
        FreeArrays(oldKeys, oldValues);
    }
};
