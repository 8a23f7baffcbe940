#pragma once
// Plain text on the system clipboard (UTF-8).

// The clipboard's text, or null when it holds none. The text stays valid until
// the next call.
const char* GetClipboardText();
// Puts `length` bytes on the clipboard; the caller includes the terminator.
void SetClipboardText(const char* bytes, int length);
// The same for the PRIMARY selection of X11 (a heap copy for the caller to free).
char* GetPrimarySelectionText();
void SetPrimarySelectionText(const char* text);
