#pragma once
// The lines of a results view by index. They are kept in segments of a fixed
// size, so that appending never moves the lines already stored: a list of
// millions of lines grows without copies and without giving memory back.
#include "core/FatalAssert.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

struct ResultLine {
    const char* m_text;  // in the view's text blocks, blanks collapsed, no CR or LF
    int m_fileIndex;     // index into m_files, -1 without a link
    int m_line;          // linked line counted from 0, -1 without a link
};

class ResultLineList {
public:
    static constexpr size_t kSegmentLines = 16384;

    ResultLineList() = default;
    ~ResultLineList() { Clear(); }
    ResultLineList(const ResultLineList&) = delete;
    ResultLineList& operator=(const ResultLineList&) = delete;

    size_t Size() const { return m_size; }
    ResultLine& operator[](size_t index) { return m_segments[index / kSegmentLines][index % kSegmentLines]; }
    void Append(const ResultLine& line)
    {
        if (m_size == m_segments.size() * kSegmentLines) {
            auto* segment = static_cast<ResultLine*>(malloc(kSegmentLines * sizeof(ResultLine)));
            FatalAssert(segment != nullptr, "ResultLineList: out of memory");
            m_segments.push_back(segment);
        }
        (*this)[m_size++] = line;
    }
    void Clear()
    {
        for (ResultLine* segment : m_segments)
            free(segment);
        m_segments.clear();
        m_size = 0;
    }

private:
    std::vector<ResultLine*> m_segments;
    size_t m_size = 0;
};
