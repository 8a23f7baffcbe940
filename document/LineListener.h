#pragma once
// Observers of line splits and joins (bookmarks and breakpoints follow their lines).

class LineListener {
public:
    virtual ~LineListener() = default;
    // Line y+1 of the document at `path` has been joined onto line y.
    virtual void OnLineRemoved(const char* path, int y) = 0;
    // Line y has been split; a new line y+1 follows it.
    virtual void OnLineInserted(const char* path, int y) = 0;
};

// Appends the listener unless it is already registered. Listeners live for the whole run.
void RegisterLineListener(LineListener* listener);
// Removes the listener (one that ends before the run does).
void UnregisterLineListener(LineListener* listener);
void NotifyLineRemoved(const char* path, int y);
void NotifyLineInserted(const char* path, int y);
