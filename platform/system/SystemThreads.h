#pragma once
// Thread start and sleeping of the system layer.

// Starts a detached thread running procedure(parameter); false when the system
// could not create it.
bool SystemStartThread(void (*procedure)(void*), void* parameter);

void SystemSleepMilliseconds(int milliseconds);

// Processors this process may run on (at least 1).
int SystemProcessorCount();

// The process id: a child made by fork has a new one but none of the parent's threads.
int SystemProcessId();
