/*
 * Answers a message box in one of three ways, tried in order: from scripted answers in the
 * environment, from an SDL box when a display seems present, or with the Escape answer after
 * echoing the caption and text to standard error. The scripted answers are read under a lock.
 * Their read position persists between calls and restarts whenever the variable's value changes.
 */
#include "platform/system/SystemMessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>

namespace {

std::mutex g_answersLock;
// Index into g_answersSeen of the next unread answer; between calls it rests on a comma or at the
// end.
size_t g_answerPosition = 0;
std::string g_answersSeen;  // the variable's value that g_answerPosition walks
// Parent window for SDL boxes; SDL_ShowMessageBox also accepts null, for a box with no parent.
SDL_Window* g_owner = nullptr;

// Takes the next answer of VELLIX_MESSAGE_ANSWERS; false when the variable is not set.
bool NextScriptedAnswer(MessageKind kind, MessageResult* answer)
{
    const char* answers = getenv("VELLIX_MESSAGE_ANSWERS");
    if (!answers)
        return false;
    std::lock_guard<std::mutex> hold(g_answersLock);
    std::string all(answers);
    // A changed value starts over from its first answer, while the same value keeps walking.
    if (all != g_answersSeen) {
        g_answersSeen = all;
        g_answerPosition = 0;
    }
    // Skips separators, so empty entries are passed over: in "yes,,no" the call after "yes" moves
    // from the first comma straight to "no".
    while (g_answerPosition < all.size() && (all[g_answerPosition] == ',' || all[g_answerPosition] == ' '))
        ++g_answerPosition;
    if (g_answerPosition >= all.size()) {
        *answer = EscapeAnswer(kind);
        return true;
    }
    size_t end = all.find(',', g_answerPosition);
    if (end == std::string::npos)
        end = all.size();
    std::string word = all.substr(g_answerPosition, end - g_answerPosition);
    g_answerPosition = end;
    // Only trailing spaces need trimming, because leading ones were skipped above; "yes , no"
    // gives "yes" (word "yes " trimmed), then "no".
    while (!word.empty() && word.back() == ' ')
        word.pop_back();
    // Matching ignores case. A word that names no answer gives ResultOther, which
    // SystemShowMessageBox returns as it is.
    if (strcasecmp(word.c_str(), "yes") == 0)
        *answer = ResultYes;
    else if (strcasecmp(word.c_str(), "no") == 0)
        *answer = ResultNo;
    else if (strcasecmp(word.c_str(), "ok") == 0)
        *answer = ResultOk;
    else if (strcasecmp(word.c_str(), "cancel") == 0)
        *answer = ResultCancel;
    else if (strcasecmp(word.c_str(), "save all") == 0)
        *answer = ResultSaveAll;
    else if (strcasecmp(word.c_str(), "discard all") == 0)
        *answer = ResultDiscardAll;
    else if (strcasecmp(word.c_str(), "ask for each") == 0)
        *answer = ResultAskEach;
    else
        *answer = ResultOther;
    return true;
}

MessageResult ShowSdlBox(const char* caption, const char* text, MessageKind kind)
{
    struct Button {
        MessageResult answer;
        const char* label;
    };
    Button yesNo[] = {{ResultYes, "Yes"}, {ResultNo, "No"}};
    Button yesNoCancel[] = {{ResultYes, "Yes"}, {ResultNo, "No"}, {ResultCancel, "Cancel"}};
    Button ok[] = {{ResultOk, "OK"}};
    Button okCancel[] = {{ResultOk, "OK"}, {ResultCancel, "Cancel"}};
    Button saveAll[] = {{ResultSaveAll, "Save All"},
                        {ResultDiscardAll, "Discard All"},
                        {ResultAskEach, "Ask for each"},
                        {ResultCancel, "Cancel"}};
    // Yes and No serve any kind the switch does not list.
    Button* chosen = yesNo;
    int count = 2;
    switch (kind) {
    case MessageYesNoCancel:
        chosen = yesNoCancel;
        count = 3;
        break;
    case MessageOk:
        chosen = ok;
        count = 1;
        break;
    case MessageOkCancel:
        chosen = okCancel;
        count = 2;
        break;
    case MessageSaveAllDiscardAll:
        chosen = saveAll;
        count = 4;
        break;
    default:
        break;
    }
    SDL_MessageBoxButtonData buttons[4];
    MessageResult escape = EscapeAnswer(kind);
    for (int i = 0; i < count; ++i) {
        buttons[i].flags = 0;
        // Return presses the first button, and Escape presses the button whose answer equals
        // EscapeAnswer(kind), if the layout has one.
        if (i == 0)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (chosen[i].answer == escape)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The button id is the MessageResult itself, so the pressed id converts straight back.
        buttons[i].buttonid = chosen[i].answer;
        buttons[i].text = chosen[i].label;
    }
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = g_owner;
    data.title = caption;
    data.message = text;
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = ResultOther;
    // A failed SDL call answers ResultOther, which sends the caller to its standard-error
    // fallback.
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return ResultOther;
    return static_cast<MessageResult>(pressed);
}

bool DisplayAvailable()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0))
        return false;
    // The offscreen and dummy drivers never show a window. Otherwise a display is assumed when
    // either DISPLAY or WAYLAND_DISPLAY is set.
    return getenv("DISPLAY") || getenv("WAYLAND_DISPLAY");
}

}  // namespace

MessageResult SystemShowMessageBox(const char* caption, const char* text, MessageKind kind)
{
    MessageResult answer = ResultOther;
    if (NextScriptedAnswer(kind, &answer)) {
        fprintf(stderr, "[message box] %s: %s\n", caption, text);
        return answer;
    }
    if (DisplayAvailable()) {
        answer = ShowSdlBox(caption, text, kind);
        // ResultOther means the box could not be shown, so the fallback below still runs.
        if (answer != ResultOther)
            return answer;
    }
    fprintf(stderr, "[message box] %s: %s\n", caption, text);
    return EscapeAnswer(kind);
}

void SystemSetMessageBoxOwner(void* window)
{
    g_owner = static_cast<SDL_Window*>(window);
}

void SystemDebugOutput(const char* text)
{
    fputs(text, stderr);
}
