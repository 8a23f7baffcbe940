#pragma once
// SDL keys to the program's virtual key codes (the codes the key binding files name).

// The virtual key code of an SDL key (SDL_Keycode and SDL_Scancode), or 0 when it has none.
int SystemVirtualKey(int keycode, int scancode);
