#pragma once
// What the opener of a file does once its document is there. A large file may
// go on loading from the frame loop after the open has returned, so a caller
// that needs the document (to put the cursor at a place, to wait for it to
// close) says so up front: `loaded` runs once the document is in the list,
// with its index; `notOpened` runs instead when nothing was opened (the load
// failed, was cancelled with Escape, or the name could not be opened at all).
// Exactly one of the two runs, once. Either may be empty.
#include <functional>

struct OpenContinuation {
    std::function<void(int index)> loaded;
    std::function<void()> notOpened;

    void Loaded(int index) const
    {
        if (loaded)
            loaded(index);
    }
    void NotOpened() const
    {
        if (notOpened)
            notOpened();
    }
};
