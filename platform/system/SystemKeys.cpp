/*
 * Turns an SDL key event's keycode and scancode into the program's numeric key code, or 0 for a
 * key it does not know. Letters, digits and function keys are computed, and other keys are looked
 * up by keycode in kNamedKeys. Only then are letters and punctuation found by their scancode
 * position.
 */
#include "platform/system/SystemKeys.h"

#include <SDL.h>

namespace {

struct KeyPair {
    int from;
    int code;
};

// The left and right Shift, Ctrl and Alt keys and both Enter keys share one code each.
const KeyPair kNamedKeys[] = {
    {SDLK_BACKSPACE, 8},
    {SDLK_TAB, 9},
    {SDLK_RETURN, 13},
    {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},
    {SDLK_RSHIFT, 16},
    {SDLK_LCTRL, 17},
    {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},
    {SDLK_RALT, 18},
    {SDLK_PAUSE, 19},
    {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},
    {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},
    {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},
    {SDLK_HOME, 36},
    {SDLK_LEFT, 37},
    {SDLK_UP, 38},
    {SDLK_RIGHT, 39},
    {SDLK_DOWN, 40},
    {SDLK_PRINTSCREEN, 44},
    {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},
    {SDLK_LGUI, 91},
    {SDLK_RGUI, 92},
    {SDLK_APPLICATION, 93},
    {SDLK_KP_0, 96},
    {SDLK_KP_1, 97},
    {SDLK_KP_2, 98},
    {SDLK_KP_3, 99},
    {SDLK_KP_4, 100},
    {SDLK_KP_5, 101},
    {SDLK_KP_6, 102},
    {SDLK_KP_7, 103},
    {SDLK_KP_8, 104},
    {SDLK_KP_9, 105},
    {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109},
    {SDLK_KP_PERIOD, 110},
    {SDLK_KP_DIVIDE, 111},
    {SDLK_NUMLOCKCLEAR, 144},
    {SDLK_SCROLLLOCK, 145},
    {';', 186},
    {'=', 187},
    {',', 188},
    {'-', 189},
    {'.', 190},
    {'/', 191},
    {'`', 192},
    {'[', 219},
    {'\\', 220},
    {']', 221},
    {'\'', 222},
};

// Punctuation keys by position, for layouts whose keys produce other characters.
const KeyPair kPunctuationScancodes[] = {
    {SDL_SCANCODE_SEMICOLON, 186},    {SDL_SCANCODE_EQUALS, 187},      {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},        {SDL_SCANCODE_PERIOD, 190},      {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},        {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222},  {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

// Linear search; 0 when from is absent, which callers treat as no match.
template <size_t N>
int Lookup(const KeyPair (&table)[N], int from)
{
    for (const KeyPair& pair : table)
        if (pair.from == from)
            return pair.code;
    return 0;
}

}  // namespace

int SystemVirtualKey(int keycode, int scancode)
{
    // Letter keycodes are lowercase ASCII, so 'q' gives 81, the code of 'Q'.
    if (keycode >= 'a' && keycode <= 'z')
        return keycode - 'a' + 'A';
    if (keycode >= '0' && keycode <= '9')
        return keycode;
    // F1 gives 112 and F12 gives 123; F13 continues at 124.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return 112 + (keycode - SDLK_F1);
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24)
        return 124 + (keycode - SDLK_F13);
    // A keycode that Lookup does not find gives 0 and falls through to the position-based checks.
    if (int code = Lookup(kNamedKeys, keycode))
        return code;
    // Letters of other layouts keep the code of their position.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // Only the keys in kPunctuationScancodes get a code by position; NONUSBACKSLASH appears only
    // here, as 226. Anything else gives 0.
    return Lookup(kPunctuationScancodes, scancode);
}
