#pragma once
// Path conventions: inside the program every full path starts with "/", uses "/"
// as separator, has no doubled or trailing separator and no "." or ".."
// components. Symbolic links are kept as written; letter case is significant.

// True unless the path starts with "/" (or a backslash, which NormalisePath
// turns into "/").
bool IsRelativePath(const char* path);

// Rewrites the path in place: backslashes become "/", runs of "/" collapse to
// one, a trailing "/" goes (the root "/" stays), "." components go and each ".."
// removes itself and the component before it. A ".." directly under the root
// is dropped; a leading ".." of a relative path is kept, and a relative path
// that resolves to nothing becomes ".". The result is never longer than the input.
void NormalisePath(char* path);

// directory + "/" + name as a new heap string (not normalised).
char* JoinPath(const char* directory, const char* name);
