/*
 * Keeps the single change listener in a file-local pointer and forwards document change and
 * destruction notices to it; with none set, notices do nothing.
 */
#include "document/DocumentChangeListener.h"

namespace {
DocumentChangeListener* g_listener = nullptr;
}

void SetDocumentChangeListener(DocumentChangeListener* listener)
{
    g_listener = listener;
}

DocumentChangeListener* GetDocumentChangeListener()
{
    return g_listener;
}

void NotifyDocumentChanged(Document* document)
{
    if (g_listener)
        g_listener->OnDocumentChanged(document);
}

void NotifyDocumentDestroyed(Document* document)
{
    if (g_listener)
        g_listener->OnDocumentDestroyed(document);
}
