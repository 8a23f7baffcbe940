// Costs of the text view: one full render of a 1920 x 1080 view of highlighted
// C++ text, and frames (advance and render) while smooth-scrolling through a
// 100,000-line file; the second reports frames per second as "fps".
#include "app/MainLoop.h"
#include "document/DocView.h"
#include "document/Document.h"
#include "document/LanguageLoader.h"
#include "gui/GuiManager.h"
#include "platform/BackBuffer.h"
#include "platform/Font.h"
#include "platform/InputManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const char* const kCppLines[] = {
    "// Walks the list and returns the first node whose key matches.",
    "template <typename T> static const Node<T>* FindNode(const List<T>& list, int key)",
    "{",
    "    for (const Node<T>* node = list.First(); node != nullptr; node = node->next) {",
    "        if (node->key == key && node->flags != 0x7f)",
    "            return node;   /* found it */",
    "    }",
    "    printf(\"no node for key %d in list of %d\\n\", key, list.Size());",
    "    return nullptr;",
    "}",
    "",
    "/* A block comment that runs",
    "   over three lines of the file",
    "   before it ends. */",
    "class Widget : public Base {",
    "public:",
    "    explicit Widget(const char* name) : m_name(name), m_width(120), m_height(3.5) {}",
    "    virtual bool Render(int left, int top) const override;",
    "private:",
    "    const char* m_name;  int m_width;  double m_height;",
    "};",
};

std::string CppText(int lines)
{
    std::string text;
    const int count = sizeof(kCppLines) / sizeof(kCppLines[0]);
    for (int i = 0; i < lines; ++i) {
        text += kCppLines[i % count];
        text += '\n';
    }
    return text;
}

// `lines` lines of `bytes` bytes of code-like text each.
std::string LongLines(int lines, int bytes)
{
    std::string line;
    while (static_cast<int>(line.size()) < bytes)
        line += "value = table[index] + 42; /* note */ ";
    line.resize(bytes);
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += line + "\n";
    return text;
}

std::string SourceDirectory()
{
    std::string file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/..";
}

// A 1920 x 1080 view of C++ text, focused, with the real fonts and theme.
class ViewSetup {
public:
    explicit ViewSetup(int lines) : ViewSetup(CppText(lines)) {}
    explicit ViewSetup(const std::string& text)
    {
        m_mainFont.Create("Monospace", 10, true);
        m_propFont.Create("Sans", 8);
        g_mainFont = &m_mainFont;
        g_propFont = &m_propFont;
        m_buffer.Resize(1920, 1080);
        g_backBuffer = &m_buffer;
        g_inputManager = &m_input;
        m_gui = new GuiManager;
        m_language = ReadSyntaxFile((SourceDirectory() + "/data/syntax/50-cpp.syntax").c_str());
        m_view = new DocView(nullptr);
        m_view->SetRect(0, 0, 1920, 1080);
        m_gui->m_focus = m_view;
        Document& document = *m_view->m_document;
        std::string path = (std::filesystem::temp_directory_path() / "vellix-docview-bench.cpp").string();
        if (FILE* file = fopen(path.c_str(), "wb")) {
            fwrite(text.data(), 1, text.size(), file);
            fclose(file);
        }
        document.Load(path.c_str());
        remove(path.c_str());
        document.m_language = m_language;
        document.SetCursor(4, 5, false);
    }
    ~ViewSetup()
    {
        delete m_view;
        delete m_language;
        delete m_gui;
        g_inputManager = nullptr;
        g_backBuffer = nullptr;
        g_mainFont = g_propFont = nullptr;
    }

    Font m_mainFont;
    Font m_propFont;
    BackBuffer m_buffer;
    InputManager m_input;
    GuiManager* m_gui;
    HighlighterLanguage* m_language;
    DocView* m_view;
};

void FullRender(benchmark::State& state)
{
    ViewSetup setup(2000);
    setup.m_view->Render();
    for (auto _ : state) {
        setup.m_buffer.SetClip(0, 0, 1920, 1080);
        setup.m_view->Render();
        benchmark::DoNotOptimize(setup.m_buffer.Pixels());
    }
}
BENCHMARK(FullRender)->Unit(benchmark::kMillisecond);

// A full view of 1,000,000-byte lines, scrolled to their middle.
void MegabyteLinesRender(benchmark::State& state)
{
    ViewSetup setup(LongLines(70, 1000000));
    DocView& view = *setup.m_view;
    view.m_hScrollPos = view.m_hScrollTarget = 500000.0f * view.m_charWidth;
    for (auto _ : state) {
        setup.m_buffer.SetClip(0, 0, 1920, 1080);
        view.Render();
        benchmark::DoNotOptimize(setup.m_buffer.Pixels());
    }
}
BENCHMARK(MegabyteLinesRender)->Unit(benchmark::kMillisecond);

// Each iteration is one frame at 60 frames per second of animation time: the
// view advances (smooth scrolling) and renders. The target runs ahead by a page
// whenever the scroll has nearly caught up, and starts again at the top at the end.
void SmoothScrollFrames(benchmark::State& state)
{
    ViewSetup setup(100000);
    DocView& view = *setup.m_view;
    int end = view.m_document->GetLineCount() * view.m_lineHeight - 1200;
    for (auto _ : state) {
        if (view.m_vScrollTarget - view.m_vScrollPos < 100)
            view.m_vScrollTarget = view.m_vScrollTarget + 1080 > end ? 0 : view.m_vScrollTarget + 1080;
        g_advanceTime = 1.0 / 60;
        setup.m_input.Advance();
        view.Advance();
        setup.m_buffer.SetClip(0, 0, 1920, 1080);
        view.Render();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SmoothScrollFrames)->Unit(benchmark::kMillisecond);

}  // namespace
