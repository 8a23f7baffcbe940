/*
 * Helpers for the hand-edited file readers: a line loop over a text file, creating a user file
 * from a header, reporting a bad line with its file and line number, and replacing an owned heap
 * string.
 */
#include "gui/HandEditedFile.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "platform/FileHelpers.h"
#include "platform/TextReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void ReadHandEditedFile(const char* path, const std::function<void(TextReader&)>& readLine)
{
    TextFileReader reader(path);
    if (!reader.IsOpen()) {
        FatalAssert(false, "Couldn't open '%s'", path);
        return;
    }
    while (reader.ReadLine()) {
        // Blank lines never reach the callback.
        if (reader.TokenAvailable())
            readLine(reader);
    }
}

void CreateUserConfigFile(const char* path, const char* header)
{
    WriteFileSafely(path, header, strlen(header), nullptr);
}

void ReportLineFault(const char* what, TextReader& reader)
{
    FatalAssert(false, "%s\nIn file '%s'\nAt line %d", what, reader.GetFilename(), reader.GetLineNumber());
}

void ReplaceHeapString(char** field, const char* text)
{
    free(*field);
    *field = NewStr(text);
}
