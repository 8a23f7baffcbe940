#include "platform/system/SystemMessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>

namespace {

const int kCancel = 1, kNo = 2, kOk = 3, kYes = 5, kOther = -1;

std::mutex g_answersLock;
size_t g_answerPosition = 0;
std::string g_answersSeen;  // the variable's value that g_answerPosition walks
SDL_Window* g_owner = nullptr;

int EscapeAnswer(int kind)
{
    switch (kind) {
    case 0:
        return kNo;
    case 1:
        return kCancel;
    case 2:
        return kOk;
    default:
        return kCancel;
    }
}

// Takes the next answer of VELLIX_MESSAGE_ANSWERS; false when the variable is not set.
bool NextScriptedAnswer(int kind, int* answer)
{
    const char* answers = getenv("VELLIX_MESSAGE_ANSWERS");
    if (!answers)
        return false;
    std::lock_guard<std::mutex> hold(g_answersLock);
    std::string all(answers);
    if (all != g_answersSeen) {
        g_answersSeen = all;
        g_answerPosition = 0;
    }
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
    while (!word.empty() && word.back() == ' ')
        word.pop_back();
    if (strcasecmp(word.c_str(), "yes") == 0)
        *answer = kYes;
    else if (strcasecmp(word.c_str(), "no") == 0)
        *answer = kNo;
    else if (strcasecmp(word.c_str(), "ok") == 0)
        *answer = kOk;
    else if (strcasecmp(word.c_str(), "cancel") == 0)
        *answer = kCancel;
    else
        *answer = kOther;
    return true;
}

int ShowSdlBox(const char* caption, const char* text, int kind)
{
    struct Button {
        int answer;
        const char* label;
    };
    Button yesNo[] = {{kYes, "Yes"}, {kNo, "No"}};
    Button yesNoCancel[] = {{kYes, "Yes"}, {kNo, "No"}, {kCancel, "Cancel"}};
    Button ok[] = {{kOk, "OK"}};
    Button okCancel[] = {{kOk, "OK"}, {kCancel, "Cancel"}};
    Button* chosen = yesNo;
    int count = 2;
    switch (kind) {
    case 1:
        chosen = yesNoCancel;
        count = 3;
        break;
    case 2:
        chosen = ok;
        count = 1;
        break;
    case 3:
        chosen = okCancel;
        count = 2;
        break;
    default:
        break;
    }
    SDL_MessageBoxButtonData buttons[3];
    int escape = EscapeAnswer(kind);
    for (int i = 0; i < count; ++i) {
        buttons[i].flags = 0;
        if (i == 0)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (chosen[i].answer == escape)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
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
    int pressed = kOther;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return kOther;
    return pressed;
}

bool DisplayAvailable()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0))
        return false;
    return getenv("DISPLAY") || getenv("WAYLAND_DISPLAY");
}

}  // namespace

int SystemShowMessageBox(const char* caption, const char* text, int kind)
{
    int answer = kOther;
    if (NextScriptedAnswer(kind, &answer)) {
        fprintf(stderr, "[message box] %s: %s\n", caption, text);
        return answer;
    }
    if (DisplayAvailable()) {
        answer = ShowSdlBox(caption, text, kind);
        if (answer != kOther)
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
