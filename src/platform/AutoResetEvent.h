// An auto-reset event: SetEvent signals it; the first wait that sees the
// signal consumes it. The engine's stop flag.
#pragma once

#include <condition_variable>
#include <mutex>

class CAutoResetEvent {
  public:
    void SetEvent();
    void ResetEvent();
    // True when the event was signalled (and resets it); waits at most timeoutMs (0: just test).
    bool Lock(int timeoutMs = 0);

  private:
    std::mutex m_Mutex;
    std::condition_variable m_Signal;
    bool m_bSet = false;
};
