// CStopWatch: a performance-counter stopwatch. The engine times its searches
// with one, the board view times the thinking line and the moves with others.
// The counter read is guarded by a one-byte spin lock, so one thread may
// Restart while another reads the seconds.
#pragma once

#include <atomic>
#include <cstdint>

class CStopWatch {
  public:
    CStopWatch();

    void Restart();
    // Seconds since the last Restart.
    double GetSeconds();

    int64_t m_llStart;           // counter value at the last Restart
    int64_t m_llFreq;            // counts per second, read at construction
    std::atomic<uint8_t> m_Lock; // 0 when free

  private:
    void Acquire();
    void Release();
};
