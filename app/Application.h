#pragma once
// The application's main function: creates the long-lived objects in order, runs
// the loop and saves the user's state. `path` is the command-line file or null.
// Answers the process exit code.
int ApplicationMain(const char* path);
