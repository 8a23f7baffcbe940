#include "platform/ProgramDirectory.h"

#include "platform/system/SystemProcess.h"

bool GetProgramDirectory(char* out, int size)
{
    return SystemProgramDirectory(out, size);
}
