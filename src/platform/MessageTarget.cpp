/*
 * Implements a first-in, first-out message queue under one mutex, with one condition for arrivals
 * and one for waiters leaving during destruction.
 */
#include "platform/MessageTarget.h"

#include <chrono>

CMessageQueue::~CMessageQueue() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_bClosing = true;
    m_Ready.notify_all();
    // The wait releases the mutex, which lets the woken waiters run and count themselves out.
    m_Left.wait(lock, [this] { return m_nWaiters == 0; });
}

void CMessageQueue::PostMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Queue.push_back({message, wParam, lParam});
    m_Ready.notify_one();
}

bool CMessageQueue::GetMessage(PostedMessage& out, int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    auto ready = [this] { return !m_Queue.empty() || m_bClosing; };
    m_nWaiters++;
    bool woken = true;
    if (timeoutMs < 0)
        m_Ready.wait(lock, ready);
    else
        woken = m_Ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    m_nWaiters--;
    // Closing is tested before the queue, so messages still queued are dropped once destruction
    // begins.
    if (m_bClosing) {
        m_Left.notify_all();
        return false;
    }
    if (!woken)
        return false;
    out = m_Queue.front();
    m_Queue.pop_front();
    return true;
}

size_t CMessageQueue::Size() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Queue.size();
}
