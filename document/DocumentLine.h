#pragma once
// One line of a document: its length, spare room and bytes in one heap block.
// The bytes may contain NUL; a terminating NUL follows them for readers that want C text.

struct DocumentLine {
    int length;
    int capacity;

    char* Text() { return reinterpret_cast<char*>(this + 1); }
    const char* Text() const { return reinterpret_cast<const char*>(this + 1); }

    // A new line holding a copy of the bytes, with room for `capacity` bytes (at least length).
    static DocumentLine* Create(const char* bytes, int length, int capacity);
    static void Destroy(DocumentLine* line);
    // Makes room for `extra` more bytes; the line may move, so the result replaces it.
    static DocumentLine* Reserve(DocumentLine* line, int extra);
    // Inserts `count` bytes before index x (the line may move; the result replaces it).
    static DocumentLine* InsertBytes(DocumentLine* line, int x, const char* bytes, int count);
    void RemoveBytes(int x, int count);
};
