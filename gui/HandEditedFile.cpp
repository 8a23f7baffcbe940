#include "gui/HandEditedFile.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "platform/TextReader.h"

#include <cstdio>
#include <cstdlib>

void ReadHandEditedFile(const char* path, const std::function<void(TextReader&)>& readLine)
{
    TextFileReader reader(path);
    if (!reader.IsOpen()) {
        FatalAssert(false, "Couldn't open '%s'", path);
        return;
    }
    while (reader.ReadLine()) {
        if (reader.TokenAvailable())
            readLine(reader);
    }
}

void CreateUserConfigFile(const char* path, const char* header)
{
    FILE* file = fopen(path, "wb");
    if (!file)
        return;
    fputs(header, file);
    fclose(file);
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
