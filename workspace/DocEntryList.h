#pragma once
// The manager's documents in list order, held in one array so that reaching a
// position costs the same wherever it lies: the binary searches over the list
// (where a document goes, where an entry is) stay O(log n) steps. Its calls
// are those of LinkedList, which it replaces here.
#include <vector>

struct DocEntry;

class DocEntryList {
public:
    int Size() const { return static_cast<int>(m_entries.size()); }

    // Null outside the list.
    DocEntry* GetData(int index) const
    {
        return index >= 0 && index < Size() ? m_entries[static_cast<size_t>(index)] : nullptr;
    }

    // Before the entry at index; at the start for an index below 0, at the end
    // for one past it.
    void PutDataAtIndex(DocEntry* entry, int index)
    {
        if (index < 0)
            index = 0;
        if (index > Size())
            index = Size();
        m_entries.insert(m_entries.begin() + index, entry);
    }

    void PutDataAtEnd(DocEntry* entry) { m_entries.push_back(entry); }

    // Nothing outside the list.
    void RemoveData(int index)
    {
        if (index >= 0 && index < Size())
            m_entries.erase(m_entries.begin() + index);
    }

private:
    std::vector<DocEntry*> m_entries;
};
