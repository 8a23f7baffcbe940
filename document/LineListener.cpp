/*
 * Keeps one process-wide list of line listeners, built on first use, and passes each line join or
 * split to every registered listener in the order they registered.
 */
#include "document/LineListener.h"

#include "core/LinkedList.h"

namespace {
LinkedList<LineListener*>& Listeners()
{
    static LinkedList<LineListener*> listeners;
    return listeners;
}
}

void RegisterLineListener(LineListener* listener)
{
    LinkedList<LineListener*>& listeners = Listeners();
    for (int i = 0; i < listeners.Size(); ++i)
        if (listeners.GetData(i) == listener)
            return;
    listeners.PutDataAtEnd(listener);
}

void UnregisterLineListener(LineListener* listener)
{
    LinkedList<LineListener*>& listeners = Listeners();
    // Walks from the end so that removing entry i leaves the entries still to visit at their
    // indices, and every copy of the listener goes.
    for (int i = listeners.Size() - 1; i >= 0; --i)
        if (listeners.GetData(i) == listener)
            listeners.RemoveData(i);
}

void NotifyLineRemoved(const char* path, int y)
{
    LinkedList<LineListener*>& listeners = Listeners();
    for (int i = 0; i < listeners.Size(); ++i)
        listeners.GetData(i)->OnLineRemoved(path, y);
}

void NotifyLineInserted(const char* path, int y)
{
    LinkedList<LineListener*>& listeners = Listeners();
    for (int i = 0; i < listeners.Size(); ++i)
        listeners.GetData(i)->OnLineInserted(path, y);
}
