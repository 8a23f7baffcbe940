/*
 * The build's VELLIX_VERSION string literal is joined to the name at compile time.
 */
#include "core/Version.h"

const char* ProgramNameAndVersion()
{
    return "Vellix " VELLIX_VERSION;
}
