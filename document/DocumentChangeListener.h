#pragma once
// The one observer of document changes (the crash journal): told when a
// document's text, line ending or saved state may have changed and when a
// document is destroyed, so that it looks only at documents with something new
// instead of at every open document every frame.
class Document;

class DocumentChangeListener {
public:
    virtual void OnDocumentChanged(Document* document) = 0;
    // The document is being destroyed: forget it.
    virtual void OnDocumentDestroyed(Document* document) = 0;

protected:
    ~DocumentChangeListener() = default;
};

// Null when nobody listens.
void SetDocumentChangeListener(DocumentChangeListener* listener);
DocumentChangeListener* GetDocumentChangeListener();
void NotifyDocumentChanged(Document* document);
void NotifyDocumentDestroyed(Document* document);
