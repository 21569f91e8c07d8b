// Posted messages: the engine's worker reports to its owner by posting
// (message, wParam, lParam) to an IMessageTarget. Posting never blocks and is
// safe from any thread; a target delivers in the order posted, on its own
// thread. CMessageQueue is the headless target: the owner pumps it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

constexpr unsigned WM_USER = 0x0400;

struct PostedMessage {
    unsigned m_nMessage;
    intptr_t m_wParam;
    intptr_t m_lParam;
};

class IMessageTarget {
  public:
    virtual ~IMessageTarget() = default;
    virtual void PostMessage(unsigned message, intptr_t wParam, intptr_t lParam) = 0;
};

// The queue ends only after its waiters: its destruction wakes every thread
// waiting in GetMessage (which then answers false) and waits until they have
// left, and a poster signals before it lets go of the lock, so no thread
// touches the queue once its destructor has taken the lock.
class CMessageQueue : public IMessageTarget {
  public:
    CMessageQueue() = default;
    CMessageQueue(const CMessageQueue&) = delete;
    CMessageQueue& operator=(const CMessageQueue&) = delete;
    ~CMessageQueue() override;

    void PostMessage(unsigned message, intptr_t wParam, intptr_t lParam) override;
    // Takes the oldest message; false when none arrives within timeoutMs (-1:
    // wait for ever) or the queue is being destroyed.
    bool GetMessage(PostedMessage& out, int timeoutMs = -1);
    bool PeekMessage(PostedMessage& out) { return GetMessage(out, 0); }
    size_t Size() const;

  private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Ready;
    std::condition_variable m_Left; // a waiter has left GetMessage
    std::deque<PostedMessage> m_Queue;
    int m_nWaiters = 0;
    bool m_bClosing = false;
};
