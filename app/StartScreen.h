#pragma once
// What the window shows until the widget tree exists: the program's name in the
// proportional font and a few lines in the main font.

void DrawStartScreen();
