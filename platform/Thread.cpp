/*
 * Forwards the program's thread, sleep and process-id calls to the system layer.
 */
#include "platform/Thread.h"

#include "platform/system/SystemThreads.h"

bool StartThread(void (*procedure)(void*), void* parameter)
{
    return SystemStartThread(procedure, parameter);
}

void SleepMilliseconds(int milliseconds)
{
    SystemSleepMilliseconds(milliseconds);
}

int CurrentProcessId()
{
    return SystemProcessId();
}
