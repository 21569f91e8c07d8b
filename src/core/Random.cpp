// The program's one random-number generator: a 32-bit linear congruential
// state shared by the engine, the evaluation's random option and the book.
// The state is atomic only so that two engines on two threads never make a
// torn value; the sequence itself is the plain recurrence.
#include "core/RevBoard.h"
#include "platform/PerfCounter.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_nRandomState{1};
}

int NextRandom() {
    const uint32_t state = g_nRandomState.load(std::memory_order_relaxed) * 1103515245u + 12345u;
    g_nRandomState.store(state, std::memory_order_relaxed);
    return static_cast<int>((state >> 16) & 0x7FFF);
}

void SeedRandom() {
    g_nRandomState.store(static_cast<uint32_t>(QueryPerformanceCounter()),
                         std::memory_order_relaxed);
}

void SetRandomState(uint32_t state) {
    g_nRandomState.store(state, std::memory_order_relaxed);
}

uint32_t GetRandomState() {
    return g_nRandomState.load(std::memory_order_relaxed);
}
