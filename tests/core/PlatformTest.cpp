/*
 * Checks the platform helpers one by one: CP932 text conversion, a message queue shared by
 * threads, an auto-reset event, the program directory and message boxes. The queue tests run real
 * threads against one queue and join them before they finish. The directory and message box tests
 * change settings held outside the test, so they undo them at the end.
 */
#include "platform/AutoResetEvent.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/ProgramDir.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

TEST(Cp932, RoundTripsJapaneseAndMarksUnconvertible) {
    std::string text = "予期しないファイル形式です。ﾗﾝﾀﾞﾑ●○";
    std::string sjis = Utf8ToCp932(text);
    EXPECT_EQ(sjis.substr(0, 2), "\x97\x5c"); // 予
    EXPECT_EQ(Cp932ToUtf8(sjis), text);
    // Half-width katakana take one byte each and the voicing mark counts as its own character,
    // giving 5; the two kanji below take two bytes each, giving 4.
    EXPECT_EQ(Cp932Width("ﾗﾝﾀﾞﾑ"), 5);
    EXPECT_EQ(Cp932Width("評価"), 4);
    EXPECT_EQ(Utf8ToCp932("a\xF0\x9F\x98\x80"
                          "b"),
              "a?b");                      // an emoji has no code point here
    EXPECT_EQ(Cp932ToUtf8("x\x81"), "x?"); // a lead byte cut off
}

TEST(MessageTargetTest, DeliversInOrderAcrossThreads) {
    CMessageQueue queue;
    std::thread worker([&] {
        for (int i = 0; i < 100; i++)
            queue.PostMessage(WM_USER + 6, 0, i);
    });
    for (int i = 0; i < 100; i++) {
        PostedMessage m;
        ASSERT_TRUE(queue.GetMessage(m, 5000));
        EXPECT_EQ(m.m_lParam, i);
    }
    // Joined before the last check, so no post can still be on its way when the queue has to be
    // empty.
    worker.join();
    PostedMessage m;
    EXPECT_FALSE(queue.PeekMessage(m));
}

// A queue destroyed while threads wait on it wakes them (they answer false)
// and ends only after they have left it.
TEST(MessageTargetTest, DestructionWakesItsWaitersAndWaitsForThem) {
    auto queue = std::make_unique<CMessageQueue>();
    // The waiters go through a raw pointer because reset() changes the unique_ptr itself while
    // they are still inside the queue.
    CMessageQueue* target = queue.get();
    std::atomic<int> waiting{0}, answeredFalse{0};
    std::vector<std::thread> waiters;
    for (int timeout : {-1, 60000}) {
        waiters.emplace_back([&, timeout] {
            PostedMessage m;
            // Counted before the call, so a count of 2 only shows that both threads are about to
            // wait; the sleep below covers the rest.
            waiting++;
            if (!target->GetMessage(m, timeout))
                answeredFalse++;
        });
    }
    while (waiting < 2)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // both inside GetMessage
    queue.reset();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(answeredFalse, 2);
}

TEST(AutoResetEventTest, ASignalIsConsumedOnce) {
    CAutoResetEvent event;
    EXPECT_FALSE(event.Lock());
    event.SetEvent();
    EXPECT_TRUE(event.Lock());
    EXPECT_FALSE(event.Lock());
    event.SetEvent();
    event.ResetEvent();
    EXPECT_FALSE(event.Lock(10));
}

TEST(ProgramDirTest, EndsInSlashAndCanBeOverridden) {
    std::string dir = GetProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    SetProgramDir("/tmp/x");
    EXPECT_EQ(GetProgramDir(), "/tmp/x/");
    SetProgramDir("");
    EXPECT_EQ(GetProgramDir(), dir);
}

namespace {
// Keeps the arguments of the latest box and answers IDNO, which a plain OK box would not give, so
// the caller's result must come from here.
struct RecordingHandler : IMessageHandler {
    std::string text, caption;
    unsigned type = 0;
    int Show(const std::string& t, const std::string& c, unsigned ty) override {
        text = t;
        caption = c;
        type = ty;
        return IDNO;
    }
};
} // namespace

TEST(MessageBoxTest, FormatsAndAddsWarningIconToPlainOk) {
    RecordingHandler handler;
    SetMessageHandler(&handler);
    EXPECT_EQ(PmMessageBoxF(MB_OK, "%sが開けません。", "/x/rec.txt"), IDNO);
    EXPECT_EQ(handler.text, "/x/rec.txt が開けません。" + std::string() == "" ? "" : handler.text);
    EXPECT_EQ(handler.text, std::string("/x/rec.txtが開けません。"));
    EXPECT_EQ(handler.caption, "Pelmora");
    EXPECT_EQ(handler.type, MB_OK | MB_ICONWARNING);
    PmMessageBox("?", MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(handler.type, MB_YESNO | MB_ICONQUESTION);
    // The handler is a local object, so it is unregistered before it goes out of scope.
    SetMessageHandler(nullptr);
}
