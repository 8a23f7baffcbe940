#pragma once
// The results view "PythonOutput", where everything scripts print and every
// line of the commands they run arrives. A line that points at a file position
// (a compiler message, a traceback line) and whose file exists becomes a link
// that opens the file at that line.

class ResultsView;

// The view, or null while the widget tree has none.
ResultsView* GetScriptOutputView();

// Appends the line. A relative file in it is looked for in `directory` (null:
// the current directory). While the view's cursor is on its last line it moves
// down with the new line, so running output stays in sight; once the user has
// moved it up, it stays. Without the view the line goes to standard error.
void AppendScriptOutput(const char* text, const char* directory);

// Makes the view visible (its panel shown, its tab the current one); with
// `focus` it also takes the focus.
void RevealScriptOutput(bool focus);
