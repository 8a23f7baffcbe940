#pragma once
// Connects the program's reporting (message boxes, debug output) to the
// system layer. Called first thing by the program and by the test programs.
void InstallSystemReporting();
