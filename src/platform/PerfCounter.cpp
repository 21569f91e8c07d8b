/*
 * Counts nanoseconds on the monotonic clock, which wall-clock changes do not set back, and sleeps
 * for milliseconds.
 */
#include "platform/PerfCounter.h"

#include <ctime>

int64_t QueryPerformanceCounter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t QueryPerformanceFrequency() {
    return 1000000000;
}

void SleepMs(int milliseconds) {
    if (milliseconds <= 0)
        return;
    timespec ts{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep stores the time left in ts, so an interrupted sleep resumes with it.
    while (nanosleep(&ts, &ts) != 0) {
    }
}
