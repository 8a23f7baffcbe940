#pragma once
// What a document reaches outside itself: clipboard, status bar, command line,
// view, bookmarks, printer and the typed characters of the frame. The parts that own these install an implementation; until then the
// default does nothing (and printing reports that it is not available).

class DocView;

class DocumentServices {
public:
    virtual ~DocumentServices() = default;

    // Clipboard text; `length` counts the terminating NUL. GetClipboardText
    // answers null when the clipboard holds no text; the text stays valid until the next call.
    virtual void SetClipboardText(const char* bytes, int length);
    virtual const char* GetClipboardText();
    // The PRIMARY selection: text offered when something is selected, and a
    // heap copy (or null) for a middle-click paste.
    virtual void SetPrimarySelection(const char* text);
    virtual char* GetPrimarySelection();

    // Status bar.
    virtual void ShowMessage(const char* text);
    virtual void ShowError(const char* text);

    // Asks the user on the command line and sends what is typed as `command` to `receiver`.
    virtual void PromptCommandLine(const char* prompt, const char* receiver, const char* command);
    virtual void FocusCurrentDocView();
    virtual void SetScrollMargin(DocView* view, float margin);

    virtual void ToggleBookmark(const char* path, int line);
    // The first bookmarked line of `path` in firstLine … lastLine - 1, or -1.
    virtual int FindBookmark(const char* path, int firstLine, int lastLine);

    // Null when a job is open, else the printer's error text. Tabs are printed
    // as `tabSize` columns, as the document shows them.
    virtual const char* StartPrintJob(const char* documentName, int tabSize);
    // One line of the document (NUL bytes allowed), in order.
    virtual void PrintText(const char* text, int length);
    // True when the job has been sent; false when it goes on in the background
    // and the services report how it ends.
    virtual bool EndPrintJob();

    // Characters typed since the last frame, in order.
    virtual const char* GetTypedText(int* length);
};

// Never null: answers the do-nothing default until SetDocumentServices installs another.
DocumentServices* GetDocumentServices();
// Installs `services` (not owned); null brings the default back.
void SetDocumentServices(DocumentServices* services);
