#pragma once
// Starting the program's background threads (the file update watcher, the
// open-file dialogs, the About box).

// Runs procedure(parameter) on a new detached thread; false when it could not start.
bool StartThread(void (*procedure)(void*), void* parameter);

void SleepMilliseconds(int milliseconds);

// Threads belong to the process that started them: a forked child has none.
int CurrentProcessId();
