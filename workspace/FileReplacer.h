#pragma once
// Rewrites one file with every match of a regular expression replaced by a
// fixed text. The new contents go to a temporary file beside the file, which
// takes the file's place only when everything was written; every line keeps
// its own line end.
#include "workspace/FileSearcher.h"

class SystemSafeWriter;

class FileReplacer : public FileSearcher {
public:
    FileReplacer() = default;
    ~FileReplacer() override;

    // Remembers the path and opens the file; on failure the error is
    // "Couldn't open file " + path.
    bool Open(const char* path);
    // Rewrites the file when a line matches. The text is inserted exactly as
    // given (no back-references). False with the error text on failure; the
    // file is then unchanged. When the matcher gives up on a line (see
    // GetMatchError) the replacements before it stand and the rest is kept.
    bool ReplaceAll(const pcre2_code* regex, pcre2_match_data* matchData, const char* text);

    int GetReplacements() const { return m_replacements; }
    // The failure text, empty when there was none.
    const char* GetError() const { return m_error ? m_error : ""; }

private:
    void ReplaceInLine(const pcre2_code* regex, pcre2_match_data* matchData, const char* text,
                       size_t textLength, SystemSafeWriter& writer);
    void SetError(const char* prefix, const char* suffix = "");
    bool MatchFailed(const char* prefix);

    char* m_path = nullptr;
    int m_replacements = 0;
    char* m_error = nullptr;
};
