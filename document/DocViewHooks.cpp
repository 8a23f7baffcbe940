/*
 * Defines both hooks, null until their parts install them.
 */
#include "document/DocViewHooks.h"

GutterMarkSource* g_gutterMarkSource = nullptr;
DebuggerPositionSource* g_debuggerPositionSource = nullptr;
