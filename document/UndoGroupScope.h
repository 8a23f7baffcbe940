#pragma once
// Opens an undo group for the lifetime of the object unless one is already
// open, so that a command made of several edits undoes in one step.
#include "document/Document.h"

class UndoGroupScope {
public:
    explicit UndoGroupScope(Document* document) : m_document(document), m_opened(!document->m_inUndoGroup)
    {
        if (m_opened)
            m_document->BeginUndoGroup();
    }
    ~UndoGroupScope()
    {
        if (m_opened)
            m_document->EndUndoGroup();
    }
    UndoGroupScope(const UndoGroupScope&) = delete;
    UndoGroupScope& operator=(const UndoGroupScope&) = delete;

private:
    Document* m_document;
    bool m_opened;
};
