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

class CMessageQueue : public IMessageTarget {
public:
    void PostMessage(unsigned message, intptr_t wParam, intptr_t lParam) override;
    // Takes the oldest message; false when none arrives within timeoutMs (-1: wait for ever).
    bool GetMessage(PostedMessage& out, int timeoutMs = -1);
    bool PeekMessage(PostedMessage& out) { return GetMessage(out, 0); }
    size_t Size() const;

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Ready;
    std::deque<PostedMessage> m_Queue;
};
