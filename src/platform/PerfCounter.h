// The high-resolution counter, its frequency, and sleeping.
#pragma once

#include <cstdint>

int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency(); // counts per second
void SleepMs(int milliseconds);
