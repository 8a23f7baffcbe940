/*
 * Decides whether, and in which form, quitting asks about unsaved documents, and builds the text
 * of the box that lists several of them.
 */
#include "workspace/ExitQuestion.h"

bool ExitAsksAbout(bool modified, bool declined, bool untitled, bool empty)
{
    return modified && !declined && !(untitled && empty);
}

ExitQuestion ExitQuestionFor(int unsavedCount)
{
    if (unsavedCount <= 0)
        return ExitQuestion::None;
    // Zero or a negative count asks nothing, exactly one asks per document, and two or more ask in
    // one box.
    return unsavedCount == 1 ? ExitQuestion::EachDocument : ExitQuestion::AllAtOnce;
}

std::string UnsavedDocumentsText(const std::vector<std::string>& names)
{
    int count = static_cast<int>(names.size());
    std::string text = std::to_string(count) + " documents have unsaved changes:\n\n";
    for (int i = 0; i < count && i < kListedDocuments; ++i)
        text += names[i] + "\n";
    if (count > kListedDocuments)
        text += "and " + std::to_string(count - kListedDocuments) + " more\n";
    text += "\nSave the changes before quitting?";
    return text;
}
