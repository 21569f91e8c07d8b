#include "platform/MessageTarget.h"

#include <chrono>

void CMessageQueue::PostMessage(unsigned message, intptr_t wParam, intptr_t lParam)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Queue.push_back({message, wParam, lParam});
    }
    m_Ready.notify_one();
}

bool CMessageQueue::GetMessage(PostedMessage& out, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    auto ready = [this] { return !m_Queue.empty(); };
    if (timeoutMs < 0)
        m_Ready.wait(lock, ready);
    else if (!m_Ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return false;
    out = m_Queue.front();
    m_Queue.pop_front();
    return true;
}

size_t CMessageQueue::Size() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Queue.size();
}
