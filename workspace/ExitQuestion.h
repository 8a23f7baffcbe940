#pragma once
// The questions an exit asks about unsaved documents: one per document when
// only one has unsaved changes, one box that lists them all when several do.
#include <string>
#include <vector>

// Whether an exit asks about a document: it has unsaved changes that the user
// has not declined to save, and it is not an untitled document left empty
// (there is nothing in it to lose).
bool ExitAsksAbout(bool modified, bool declined, bool untitled, bool empty);

enum class ExitQuestion { None, EachDocument, AllAtOnce };

// How an exit asks about `unsavedCount` documents.
ExitQuestion ExitQuestionFor(int unsavedCount);

// The text of the box that lists the unsaved documents: at most
// kListedDocuments names, then how many more there are.
constexpr int kListedDocuments = 10;
std::string UnsavedDocumentsText(const std::vector<std::string>& names);
