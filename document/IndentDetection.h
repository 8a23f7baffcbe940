#pragma once
// Tells from a file's leading blanks whether it is indented with tabs or with
// spaces, and by how many spaces a level goes.

struct IndentStyle {
    bool known = false;  // false when the lines give no sign either way
    bool tabs = false;
    int width = 0;  // spaces per level; 0 when unknown (or tabs)
};

// Looks at the first `maxLines` lines (each given as bytes and a length) and
// answers what most indented lines use. Lines of blanks only and lines whose
// blanks run into a "*" (block-comment bodies) are left out. With as many
// tab-indented as space-indented lines there is no sign.
class IndentDetector {
public:
    static constexpr int kMaxSampleLines = 2000;

    void AddLine(const char* text, int length);
    IndentStyle Result() const;

private:
    int m_tabLines = 0;
    int m_spaceLines = 0;
    int m_previousSpaces = 0;
    // How often the space indentation changed by 1 … 8 columns from one line to the next.
    int m_steps[9] = {};
};
