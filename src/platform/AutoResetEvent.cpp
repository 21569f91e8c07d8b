/*
 * Keeps a flag under a mutex, so a signal set before anyone waits stays until Lock or ResetEvent
 * clears it.
 */
#include "platform/AutoResetEvent.h"

#include <chrono>

void CAutoResetEvent::SetEvent() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bSet = true;
    }
    m_Signal.notify_one();
}

void CAutoResetEvent::ResetEvent() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bSet = false;
}

bool CAutoResetEvent::Lock(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The predicate keeps a spurious wakeup from ending the wait early.
    if (!m_bSet && timeoutMs > 0)
        m_Signal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_bSet; });
    bool wasSet = m_bSet;
    m_bSet = false;
    return wasSet;
}
