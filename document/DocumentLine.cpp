#include "document/DocumentLine.h"

#include "core/FatalAssert.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

DocumentLine* DocumentLine::Create(const char* bytes, int length, int capacity)
{
    if (capacity < length)
        capacity = length;
    DocumentLine* line = static_cast<DocumentLine*>(malloc(sizeof(DocumentLine) + capacity + 1));
    if (!FatalAssert(line != nullptr, "DocumentLine::Create ran out of memory"))
        abort();
    line->length = length;
    line->capacity = capacity;
    if (length)
        memcpy(line->Text(), bytes, length);
    line->Text()[length] = 0;
    return line;
}

void DocumentLine::Destroy(DocumentLine* line)
{
    free(line);
}

DocumentLine* DocumentLine::Reserve(DocumentLine* line, int extra)
{
    int64_t needed = static_cast<int64_t>(line->length) + extra;
    if (needed <= line->capacity)
        return line;
    // Lengths are ints: a line cannot grow past INT_MAX bytes, and the spare
    // room is worked out wide so that it cannot wrap round.
    if (!FatalAssert(needed < INT_MAX, "DocumentLine::Reserve: a line cannot hold %lld bytes",
                     static_cast<long long>(needed)))
        abort();
    int64_t wanted = needed + needed / 2 + 16;
    int capacity = static_cast<int>(wanted < INT_MAX - 1 ? wanted : INT_MAX - 1);
    DocumentLine* grown = static_cast<DocumentLine*>(realloc(line, sizeof(DocumentLine) + capacity + 1));
    if (!FatalAssert(grown != nullptr, "DocumentLine::Reserve ran out of memory"))
        abort();
    grown->capacity = capacity;
    return grown;
}

DocumentLine* DocumentLine::InsertBytes(DocumentLine* line, int x, const char* bytes, int count)
{
    line = Reserve(line, count);
    char* text = line->Text();
    memmove(text + x + count, text + x, line->length - x + 1);
    memcpy(text + x, bytes, count);
    line->length += count;
    return line;
}

void DocumentLine::RemoveBytes(int x, int count)
{
    char* text = Text();
    memmove(text + x, text + x + count, length - x - count + 1);
    length -= count;
}
