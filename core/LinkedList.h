/*
 * Owns a chain of heap nodes holding copies of T values, plus a remembered node and its index that
 * every insert and removal keeps on a live node while the list has items. GetItem is the only
 * index walk. It starts from whichever of the first node, the last node or the remembered one is
 * nearest, then remembers where it stopped, and the insert and remove methods build their
 * bookkeeping on that. Empty frees only the nodes, EmptyAndDelete also frees or deletes pointer
 * items, and SwapWith moves whole chains between lists.
 */
#pragma once
// The program's collection type: a doubly linked list that remembers the node
// last reached by an index walk, so that a loop over GetData(0..Size()-1) costs
// one step per item.
#include "core/FatalAssert.h"

#include <cstdlib>
#include <type_traits>
#include <utility>

template <typename T>
class LinkedList {
public:
    // The first node's prev and the last node's next are null; nodes are made with new and deleted
    // only by RemoveData and Empty.
    struct Node {
        T data;
        Node* next;
        Node* prev;
    };

    LinkedList() = default;
    ~LinkedList() { Empty(); }
    // Copying is deleted because two lists would then hold the same nodes and both destructors
    // would delete them.
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    int Size() const { return m_numItems; }

    // Answers the node at a zero-based index, or null out of range, and leaves the cache on the
    // node it reached.
    Node* GetItem(int index)
    {
        if (index < 0 || index >= m_numItems)
            return nullptr;
        Node* node;
        int at;
        // Start choice, e.g. with 10 items and the cache at 6: index 2 is at most 6/2, so the walk
        // starts at the first node (2 steps); index 4 starts at the cache (2 back); index 9 has
        // 9-6 = 3 more than 10-9 = 1, so it starts at the last node.
        if (index <= (m_cachedIndex >> 1)) {
            node = m_first;
            at = 0;
        } else if (index - m_cachedIndex > m_numItems - index) {
            node = m_last;
            at = m_numItems - 1;
        } else {
            node = m_cached;
            at = m_cachedIndex;
        }
        // Counted before walking, so LastWalkSteps reports this call's cost, 0 when the start node
        // is the one asked for.
        m_lastWalkSteps = at < index ? index - at : at - index;
        while (at < index) {
            node = node->next;
            ++at;
        }
        while (at > index) {
            node = node->prev;
            --at;
        }
        // Remembering the reached node makes a following call for the next index a single step.
        m_cached = node;
        m_cachedIndex = at;
        return m_cached;
    }

    T GetData(int index)
    {
        Node* node = GetItem(index);
        // An index out of range answers a value-initialised T, e.g. null for pointers and 0 for
        // numbers.
        return node ? node->data : T{};
    }

    void PutDataAtEnd(const T& data)
    {
        Node* node = new Node{data, nullptr, m_last};
        ++m_numItems;
        if (m_last) {
            m_last->next = node;
            m_last = node;
        } else {
            // The first node also becomes the cache at index 0, so CheckInvariant holds from the
            // first insert on.
            m_first = m_last = m_cached = node;
            m_cachedIndex = 0;
        }
        CheckInvariant();
    }

    void PutDataAtStart(const T& data)
    {
        Node* node = new Node{data, m_first, nullptr};
        ++m_numItems;
        if (m_first) {
            m_first->prev = node;
            m_first = node;
            // The cached node stays the same but now has one more node before it, so its index
            // moves up by one.
            ++m_cachedIndex;
        } else {
            m_first = m_last = m_cached = node;
            m_cachedIndex = 0;
        }
        CheckInvariant();
    }

    void PutDataAtIndex(const T& data, int index)
    {
        if (index <= 0) {
            PutDataAtStart(data);
            return;
        }
        if (index >= m_numItems) {
            PutDataAtEnd(data);
            return;
        }
        Node* at = GetItem(index);
        // GetItem must leave the cache at index, because the new node, linked in front of that
        // node, takes over this index.
        FatalAssert(m_cachedIndex == index, "PutDataAtIndex: GetItem failed");
        Node* node = new Node{data, at, at->prev};
        at->prev->next = node;
        at->prev = node;
        ++m_numItems;
        // The new node sits at the index the cache already records, so m_cachedIndex needs no
        // change.
        m_cached = node;
        CheckInvariant();
    }

    // Unlinks and deletes one node without destroying its value; an index out of range leaves the
    // list as it is.
    void RemoveData(int index)
    {
        Node* node = GetItem(index);
        if (!node)
            return;
        if (node->prev)
            node->prev->next = node->next;
        else
            m_first = node->next;
        if (node->next)
            node->next->prev = node->prev;
        else
            m_last = node->prev;

        // The cache moves to a surviving neighbour: the node before, at index-1, or for index 0
        // the node after, which becomes index 0; removing the only item clears it.
        if (m_numItems == 1) {
            m_cached = nullptr;
            m_cachedIndex = -1;
        } else if (index > 0) {
            m_cached = node->prev;
            m_cachedIndex = index - 1;
        } else {
            m_cached = node->next;
            m_cachedIndex = 0;
        }
        delete node;
        --m_numItems;
        // Only a non-empty list is checked, since an empty one has no cached node.
        if (m_numItems > 0)
            CheckInvariant();
    }

    // Deletes every node but not what pointer items point to, and returns the list to its empty
    // state; the destructor relies on this.
    void Empty()
    {
        Node* node = m_first;
        while (node) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        m_first = m_last = m_cached = nullptr;
        m_numItems = 0;
        m_cachedIndex = -1;
    }

    // Destroys the items too: heap strings are freed, objects deleted.
    void EmptyAndDelete()
    {
        // Removing from the front keeps each GetData(0) a direct hit on the first node.
        while (m_numItems > 0) {
            T item = GetData(0);
            RemoveData(0);
            DestroyItem(item);
        }
    }

    // Exchanges the contents of the two lists in constant time; a list can be
    // taken over whole under a lock and walked after the lock is released.
    void SwapWith(LinkedList& other)
    {
        std::swap(m_first, other.m_first);
        std::swap(m_last, other.m_last);
        std::swap(m_cached, other.m_cached);
        std::swap(m_cachedIndex, other.m_cachedIndex);
        std::swap(m_numItems, other.m_numItems);
        std::swap(m_lastWalkSteps, other.m_lastWalkSteps);
    }

    // Read-only views for tests and diagnostics.
    Node* First() const { return m_first; }
    Node* Last() const { return m_last; }
    Node* Cached() const { return m_cached; }
    int CachedIndex() const { return m_cachedIndex; }
    // Steps taken by the last GetItem walk.
    int LastWalkSteps() const { return m_lastWalkSteps; }

private:
    // char* and const char* items are released with free, matching heap strings made with malloc;
    // other pointers with delete; non-pointer items need nothing.
    static void DestroyItem(T item)
    {
        if constexpr (std::is_same_v<T, char*> || std::is_same_v<T, const char*>) {
            std::free(const_cast<char*>(item));
        } else if constexpr (std::is_pointer_v<T>) {
            delete item;
        }
    }

    // Run after each change that leaves items: the cache must name a node whose index lies in 0 …
    // Size()-1.
    void CheckInvariant()
    {
        FatalAssert(m_cachedIndex >= 0 && m_cachedIndex < m_numItems, "Bad m_cachedIndex");
        FatalAssert(m_cached != nullptr, "Bad m_cached");
    }

    Node* m_first = nullptr;
    Node* m_last = nullptr;
    Node* m_cached = nullptr;
    // -1 while the list is empty, otherwise the index of m_cached.
    int m_cachedIndex = -1;
    int m_numItems = 0;
    int m_lastWalkSteps = 0;
};
