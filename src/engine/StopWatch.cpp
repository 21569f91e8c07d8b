/*
 * Measures elapsed seconds as the difference of two counter readings divided by the counter's
 * frequency, with Restart and GetSeconds taking turns through a spin lock.
 */
#include "engine/StopWatch.h"

#include "platform/PerfCounter.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PM_CPU_PAUSE() _mm_pause()
#else
#define PM_CPU_PAUSE() ((void)0)
#endif

CStopWatch::CStopWatch() : m_llStart(0), m_llFreq(QueryPerformanceFrequency()), m_Lock(0) {}

// Test-and-set: exchange until the old byte was 0, pausing while it reads busy.
void CStopWatch::Acquire() {
    while (m_Lock.exchange(1, std::memory_order_acquire) != 0) {
        while (m_Lock.load(std::memory_order_relaxed) != 0)
            PM_CPU_PAUSE();
    }
}

void CStopWatch::Release() {
    m_Lock.store(0, std::memory_order_release);
}

void CStopWatch::Restart() {
    Acquire();
    m_llStart = QueryPerformanceCounter();
    Release();
}

double CStopWatch::GetSeconds() {
    Acquire();
    // Both values are taken under the lock, so no Restart can come between them and leave start
    // later than now.
    int64_t now = QueryPerformanceCounter();
    int64_t start = m_llStart;
    Release();
    return static_cast<double>(now - start) / static_cast<double>(m_llFreq);
}
