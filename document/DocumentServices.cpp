/*
 * Keeps the installed DocumentServices, starting with a static default whose methods do nothing.
 * The default answers null for the clipboard and the selection, -1 for bookmarks, an empty typed
 * text, and a text saying that printing is not available.
 */
#include "document/DocumentServices.h"

namespace {
DocumentServices g_defaultServices;
DocumentServices* g_services = &g_defaultServices;
}

DocumentServices* GetDocumentServices()
{
    return g_services;
}

void SetDocumentServices(DocumentServices* services)
{
    // Null brings the default back, so GetDocumentServices never answers null.
    g_services = services ? services : &g_defaultServices;
}

void DocumentServices::SetClipboardText(const char*, int) {}
void DocumentServices::SetPrimarySelection(const char*) {}
char* DocumentServices::GetPrimarySelection()
{
    return nullptr;
}
const char* DocumentServices::GetClipboardText()
{
    return nullptr;
}
void DocumentServices::ShowMessage(const char*) {}
void DocumentServices::ShowError(const char*) {}
void DocumentServices::PromptCommandLine(const char*, const char*, const char*) {}
void DocumentServices::FocusCurrentDocView() {}
void DocumentServices::SetScrollMargin(DocView*, float) {}
void DocumentServices::ToggleBookmark(const char*, int) {}
int DocumentServices::FindBookmark(const char*, int, int)
{
    return -1;
}
const char* DocumentServices::StartPrintJob(const char*, int)
{
    return "Printing is not available";
}
void DocumentServices::PrintText(const char*, int) {}
bool DocumentServices::EndPrintJob()
{
    return true;
}
const char* DocumentServices::GetTypedText(int* length)
{
    *length = 0;
    return "";
}
