#pragma once
// How paths are written into "opened_files.prj", whose lines are read with the
// text reader and "," as the only separator: a path's "%", "#", ",", '"', "\" and
// line breaks are written as "%" and two hex digits, so that every path reads
// back as itself; any other byte (spaces, non-ASCII) is written as it is. A path
// without those characters is written unchanged.

// Heap copy of the path with those characters escaped.
char* EscapeListPath(const char* path);
// Heap copy of a path token as read: surrounding double quotes (hand-written
// files) are dropped and "%" with two hex digits becomes that byte; a "%" not
// followed by two hex digits stays as it is.
char* UnescapeListPath(const char* token);
