/*
 * Stores plain values in one malloc'd block whose capacity grows 1, 2, 4, 8 and so on, capped at
 * INT_MAX. Push grows the block through SetCapacity, which copies the live items into a fresh
 * block and frees the old one. Items are copied bytewise, hence the trivially copyable rule.
 * EmptyAndDelete is the only member that deletes what pointer items point to.
 */
#pragma once
// A contiguous array that doubles its capacity as it grows; used as a stack and
// as a character buffer.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/FatalAssert.h"

template <typename T>
class GrowableArray {
public:
    static_assert(std::is_trivially_copyable_v<T>, "GrowableArray holds plain values");

    GrowableArray() = default;
    ~GrowableArray() { Empty(); }
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;

    int Push(const T& item)
    {
        if (m_count == m_capacity) {
            // At INT_MAX items no larger capacity exists, so the push aborts instead of writing
            // past the block.
            if (!FatalAssert(m_capacity < INT_MAX, "GrowableArray cannot hold more than %d items", INT_MAX))
                std::abort();
            SetCapacity(GrownCapacity(m_capacity));
        }
        m_items[m_count] = item;
        // Answers the index of the new item.
        return m_count++;
    }

    T Pop()
    {
        // Popping an empty array answers a value-initialised T rather than failing.
        if (m_count == 0)
            return T{};
        return m_items[--m_count];
    }

    void SetCapacity(int capacity)
    {
        FatalAssert(capacity >= m_count, "GrowableArray::SetCapacity below count");
        // A capacity below the count is refused after the report, so no live item is dropped.
        // SetCapacity(0) on an empty array frees the block.
        if (capacity == m_capacity || capacity < m_count)
            return;
        T* items =
            capacity ? static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(capacity))) : nullptr;
        // Going on without the memory would write past the old block.
        if (!FatalAssert(capacity == 0 || items != nullptr, "GrowableArray ran out of memory"))
            std::abort();
        if (m_count)
            std::memcpy(static_cast<void*>(items), m_items, sizeof(T) * m_count);
        std::free(m_items);
        m_items = items;
        m_capacity = capacity;
    }

    void Empty()
    {
        std::free(m_items);
        m_items = nullptr;
        m_capacity = 0;
        m_count = 0;
    }

    void EmptyAndDelete()
    {
        if constexpr (std::is_pointer_v<T>) {
            for (int i = 0; i < m_count; ++i)
                if (m_items[i])
                    delete m_items[i];
        }
        Empty();
    }

    // Double the capacity, computed wide so that it stops at INT_MAX instead of turning negative.
    static int GrownCapacity(int capacity)
    {
        long long grown = capacity == 0 ? 1 : 2LL * capacity;
        return grown > INT_MAX ? INT_MAX : static_cast<int>(grown);
    }

    int Size() const { return m_count; }
    int Capacity() const { return m_capacity; }
    T& operator[](int i) { return m_items[i]; }
    const T& operator[](int i) const { return m_items[i]; }
    T* Items() { return m_items; }

private:
    int m_capacity = 0;
    int m_count = 0;
    T* m_items = nullptr;
};
