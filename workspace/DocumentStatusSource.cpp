/*
 * Fills the status bar's fields for the document of the current view. Each field is formatted into
 * its own fixed-size slot, and fields past maxFields are dropped. The file's size and read-only
 * flag are cached in the StatusBar, keyed by the document's address, so they are read again only
 * when the current document changes. The modification age is formatted on every call.
 */
#include "workspace/DocumentStatusSource.h"

#include "core/StringHelpers.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "workspace/DocViewManager.h"

#include <cstdio>

DocumentStatusSource g_documentStatusSource;

int DocumentStatusSource::GetDocumentFields(StatusBar& bar, char fields[][kFieldSize], int maxFields)
{
    DocView* view = g_docViewManager ? g_docViewManager->CurrentView() : nullptr;
    if (!view)
        return 0;
    Document& document = *view->m_document;
    int count = 0;
    // Formats into the next slot only while slots remain, so the return value counts only the
    // fields actually written.
    auto add = [&](const char* format, auto... values) {
        if (count < maxFields)
            snprintf(fields[count++], kFieldSize, format, values...);
    };
    // Shown one-based: a cursor at (0, 0) reads "Ln 1, Col 1". The column comes from VisualColumn
    // rather than from the raw cursor X.
    add("Ln %d, Col %d", document.m_cursorY + 1,
        document.VisualColumn(document.m_cursorX, document.m_cursorY) + 1);
    const FileDetails& file = document.m_fileDetails;
    if (file.Exists()) {
        // Size and read-only state are read again only when another document becomes current.
        if (bar.m_cachedDocument != &document) {
            bar.m_cachedDocument = &document;
            bar.m_cachedSize = static_cast<int>(file.GetSize());
            bar.m_cachedReadOnly = file.IsNotWritable();
        }
        char age[FileDetails::kModTimeTextSize];
        FileDetails::FormatModTime(file.GetModTime(), age, sizeof(age));
        add("Modified: %s", age);
        char size[16];
        FormatWithCommas(size, bar.m_cachedSize);
        add("Size: %s", size);
        if (bar.m_cachedReadOnly)
            add("%s", "Read Only");
    } else if (file.GetDirectory()[0] && !document.m_diskStamp.exists) {
        add("%s", "New file");  // a name that the first save creates
    }
    add("%s", document.m_lineEnding == LineEnding::Dos ? "DOS" : "Unix");
    add(document.GetTabsAsSpaces() ? "Spaces: %d" : "Tabs: %d", document.m_tabSize);
    char lines[16];
    FormatWithCommas(lines, document.GetLineCount());
    add("Lines: %s", lines);
    int x1, y1, x2, y2;
    if (document.GetSelection(&x1, &y1, &x2, &y2))
        add("Bytes %d, Lines %d", document.GetSelectionLength(), y2 - y1 + 1);
    return count;
}
