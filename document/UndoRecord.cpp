/*
 * Keeps the text between m_start and m_end of one malloc'd block; a push that finds its end full
 * reserves the current length plus 8 at that end.
 */
#include "document/UndoRecord.h"

#include "core/FatalAssert.h"

#include <cstdlib>
#include <cstring>

DoubleEndedText::~DoubleEndedText()
{
    free(m_buffer);
}

void DoubleEndedText::PushFront(char ch)
{
    if (m_start == 0)
        Reserve(Length() + 8, 0);
    m_buffer[--m_start] = ch;
}

void DoubleEndedText::PushBack(char ch)
{
    if (m_end == m_capacity)
        Reserve(0, Length() + 8);
    m_buffer[m_end++] = ch;
}

void DoubleEndedText::Reserve(int front, int back)
{
    int length = Length();
    // Keeps the old free space at both ends: with length 4 filling capacity 4, Reserve(12, 0)
    // gives capacity 16 with the text at 12 to 16.
    int capacity = front + length + back + (m_capacity - m_end) + m_start;
    char* buffer = static_cast<char*>(malloc(capacity));
    if (!FatalAssert(buffer != nullptr, "DoubleEndedText::Reserve ran out of memory"))
        return;
    int start = m_start + front;
    if (length)
        memcpy(buffer + start, m_buffer + m_start, length);
    free(m_buffer);
    m_buffer = buffer;
    m_start = start;
    m_end = start + length;
    m_capacity = capacity;
}
