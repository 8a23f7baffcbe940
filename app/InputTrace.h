#pragma once
// A diagnostic switch: with VELLIX_TRACE_INPUT set, every frame that has input
// writes one line to standard error ("input: down:Ctrl down:S char:104 wheel:1
// click:L"), so that input can be followed from outside the program.

bool InputTraceEnabled();
// Writes this frame's published input, if there is any.
void TraceFrameInput();
