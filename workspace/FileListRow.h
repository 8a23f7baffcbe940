#pragma once
// One row of the file list panel: a folder row (the directory, no document) or
// a file row (the file name and the index of its document).
#include <cstdlib>

struct FileListRow {
    FileListRow(int y, char* text, int docIndex, bool selected)
        : m_y(y), m_text(text), m_docIndex(docIndex), m_selected(selected)
    {
    }
    ~FileListRow() { free(m_text); }
    FileListRow(const FileListRow&) = delete;
    FileListRow& operator=(const FileListRow&) = delete;

    bool IsFolder() const { return m_docIndex < 0; }

    int m_y;
    // Owned heap string: the directory without its trailing "/", or the file name.
    char* m_text;
    int m_docIndex;
    bool m_selected;
};
