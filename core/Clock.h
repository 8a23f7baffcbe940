#pragma once
// The one clock of the program: seconds since InitialiseTimer, from the monotonic clock.

void InitialiseTimer();
double GetHighResTime();
