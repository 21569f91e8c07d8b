// The engine's worker thread: Start, Stop, the posted result and progress,
// the search serial that lets a receiver drop reports of a stopped or
// superseded search, and a stress run of random start / stop / new-game
// cycles. Runs the real worker thread and the real search.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "core/RevBoard.h"
#include "engine/RevEngine.h"
#include "platform/PerfCounter.h"

#include "TestSupport.h"

using namespace test_support;

namespace {

// Plays f5 d6 c3: move number 4, black to move, no book line handed over.
CRevBoard EarlyPosition() {
    CRevBoard b;
    b.Init();
    b.Put(37, BLACK);
    b.Put(43, WHITE);
    b.Put(18, BLACK);
    return b;
}

// The first position of a seeded random game where the side to move has
// exactly `wanted` legal moves while the game goes on.
bool FindPosition(int wanted, CRevBoard& out, int& colour) {
    SetRandomState(2024);
    for (int game = 0; game < 200; game++) {
        CRevBoard b;
        b.Init();
        int c = BLACK;
        for (;;) {
            int moves[64];
            int n = b.ListMoves(moves, c, -1, -1);
            if (n == 0 && !b.HasMove(3 - c))
                break;
            if (n == wanted) {
                out = b;
                colour = c;
                return true;
            }
            if (n == 0) {
                c = 3 - c;
                continue;
            }
            b.Put(moves[NextRandom() % n], c);
            c = 3 - c;
        }
    }
    return false;
}

// The position after `plies` moves of a seeded random game (passes are not
// plies), with the colour to move; false when the game ended before.
bool RandomPosition(uint32_t seed, int plies, CRevBoard& out, int& colour) {
    SetRandomState(seed);
    out.Init();
    colour = BLACK;
    for (int played = 0; played < plies;) {
        int moves[64];
        const int n = out.ListMoves(moves, colour, -1, -1);
        if (n == 0) {
            if (!out.HasMove(3 - colour))
                return false;
            colour = 3 - colour;
            continue;
        }
        out.Put(moves[NextRandom() % n], colour);
        colour = 3 - colour;
        played++;
    }
    return true;
}

// Nice values and scheduling policies of this process's threads, from /proc.
struct ThreadSched {
    int m_nNice;
    int m_nPolicy;
};
std::vector<ThreadSched> ThreadSchedules() {
    std::vector<ThreadSched> out;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        // Fields after the command name start at field 3 (state).
        std::istringstream rest(text.substr(close + 2));
        std::vector<std::string> fields;
        std::string f;
        while (rest >> f)
            fields.push_back(f);
        if (fields.size() < 39)
            continue;
        out.push_back({std::stoi(fields[19 - 3]), std::stoi(fields[41 - 3])});
    }
    return out;
}

class EngineThreadTest : public SharedEngineTest {
  protected:
    void SetUp() override {
        m_Engine.Reset();
        m_Engine.m_hWnd = &m_Queue;
        m_Request.m_nBookMode = 0;
        m_Request.m_nTimeUsed = -1;
        m_Request.m_bAllMoves = 0;
        m_Request.m_bStudy = 0;
    }
    void TearDown() override {
        m_Engine.Stop();
        m_Engine.m_hWnd = nullptr;
    }

    // Starts a solve that runs far longer than any test waits, at move 11
    // (beyond the random opening of the study settings).
    void StartEndlessSearch() {
        m_Long.Init();
        SetRandomState(7);
        for (int c = BLACK; m_Long.m_nMoveNo < 11; c = 3 - c) {
            int moves[64];
            int n = m_Long.ListMoves(moves, c, -1, -1);
            ASSERT_GT(n, 0);
            m_Long.Put(moves[NextRandom() % n], c);
        }
        m_Request.m_bForceExact = 1;
        m_Engine.Start(Request(&m_Long, nullptr, BLACK, 1, 0));
    }

    // Messages that arrive within ms, in order.
    std::vector<PostedMessage> Collect(int ms, bool untilResult) {
        std::vector<PostedMessage> got;
        int64_t end = QueryPerformanceCounter() +
                      static_cast<int64_t>(ms) * QueryPerformanceFrequency() / 1000;
        for (;;) {
            int64_t left = (end - QueryPerformanceCounter()) * 1000 / QueryPerformanceFrequency();
            PostedMessage msg;
            if (left <= 0 || !m_Queue.GetMessage(msg, static_cast<int>(left)))
                return got;
            got.push_back(msg);
            if (untilResult && msg.m_nMessage == WM_ENGINE_RESULT)
                return got;
        }
    }

    static int CountResults(const std::vector<PostedMessage>& messages) {
        int n = 0;
        for (const PostedMessage& m : messages)
            n += m.m_nMessage == WM_ENGINE_RESULT;
        return n;
    }

    // The fixture's request for a position; the forced solve flags hold for
    // one search, as a solve command's do.
    SEngineRequest Request(CRevBoard* board, const uint8_t* moveLine, int colour, int level,
                           int random) {
        SEngineRequest request = m_Request;
        request.m_pBoard = board;
        request.m_pMoveLine = moveLine;
        request.m_nColor = colour;
        request.m_nLevel = level;
        request.m_bRandom = random;
        m_Request.m_bForceExact = m_Request.m_bForceWinLoss = 0;
        return request;
    }

    CRevEngine& m_Engine = *s_pEngine;
    SEngineRequest m_Request;
    CMessageQueue m_Queue;
    CRevBoard m_Long;
};

TEST_F(EngineThreadTest, StopEndsTheSearchWithoutAResult) {
    StartEndlessSearch();
    SleepMs(100);
    ASSERT_EQ(m_Engine.m_bBusy.load(), 1);
    const uint32_t serial = m_Engine.GetSerial();
    m_Engine.Stop();
    EXPECT_EQ(m_Engine.m_bBusy.load(), 0);
    EXPECT_EQ(m_Engine.m_nAbort, 1);
    EXPECT_FALSE(m_Engine.IsCurrent(serial)) << "Stop retires the search's serial";
    std::vector<PostedMessage> got = Collect(200, false);
    EXPECT_EQ(CountResults(got), 0);
    for (const PostedMessage& m : got) {
        EXPECT_EQ(m.m_nMessage, WM_ENGINE_PROGRESS);
        EXPECT_EQ(EngineMessageSerial(m.m_lParam), serial);
    }
}

TEST_F(EngineThreadTest, WorkerRunsBelowNormalOrIdleInStudy) {
    const int kSchedIdle = 5;
    for (int study = 0; study <= 1; study++) {
        m_Request.m_bStudy = study;
        StartEndlessSearch();
        SleepMs(50);
        bool lowered = false;
        for (const ThreadSched& t : ThreadSchedules())
            lowered |= study ? t.m_nPolicy == kSchedIdle : t.m_nNice > 0 && t.m_nPolicy == 0;
        EXPECT_EQ(m_Engine.m_bBusy.load(), 1);
        m_Engine.Stop();
        EXPECT_TRUE(lowered) << (study ? "study: idle policy" : "games: below normal");
    }
    m_Request.m_bStudy = 0;
}

TEST_F(EngineThreadTest, StartDuringASearchReportsOnlyTheNewOne) {
    StartEndlessSearch();
    SleepMs(50);
    const uint32_t first = m_Engine.GetSerial();
    CRevBoard b = EarlyPosition();
    m_Engine.Start(Request(&b, nullptr, BLACK, 2, 0));
    const uint32_t second = m_Engine.GetSerial();
    ASSERT_NE(first, second);

    std::vector<PostedMessage> got = Collect(10000, true);
    ASSERT_EQ(CountResults(got), 1);
    const PostedMessage& result = got.back();
    EXPECT_EQ(result.m_wParam, reinterpret_cast<intptr_t>(&m_Engine));
    EXPECT_EQ(EngineMessageSerial(result.m_lParam), second);
    EXPECT_TRUE(m_Engine.IsCurrent(EngineMessageSerial(result.m_lParam)));
    int square = EngineMessageValue(result.m_lParam);
    EXPECT_TRUE(b.CanPut(square, BLACK)) << square;
    EXPECT_EQ(m_Engine.m_bBusy.load(), 0);
    EXPECT_EQ(m_Engine.m_bExact, 0) << "the forced flag belonged to the stopped search";
    EXPECT_EQ(m_Engine.m_nDepth, 2);
    EXPECT_EQ(CountResults(Collect(200, false)), 0);
}

TEST_F(EngineThreadTest, ProgressEndsAt100BeforeTheResult) {
    CRevBoard b = EarlyPosition();
    m_Engine.Start(Request(&b, nullptr, BLACK, 4, 0));
    const uint32_t serial = m_Engine.GetSerial();
    std::vector<PostedMessage> got = Collect(10000, true);
    ASSERT_EQ(CountResults(got), 1);
    ASSERT_GE(got.size(), 2u);
    int last = -1;
    for (size_t i = 0; i + 1 < got.size(); i++) {
        ASSERT_EQ(got[i].m_nMessage, WM_ENGINE_PROGRESS);
        EXPECT_EQ(EngineMessageSerial(got[i].m_lParam), serial);
        int p = EngineMessageValue(got[i].m_lParam);
        EXPECT_TRUE(p >= 0 && p <= 100) << p;
        last = p;
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(m_Engine.m_nDepth, 4);
}

TEST_F(EngineThreadTest, OnlyMoveIsPostedFromTheWorker) {
    CRevBoard b;
    int colour;
    ASSERT_TRUE(FindPosition(1, b, colour));
    int only;
    b.ListMoves(&only, colour, -1, -1);
    m_Engine.Start(Request(&b, nullptr, colour, 9, 0));
    std::vector<PostedMessage> got = Collect(5000, true);
    ASSERT_EQ(CountResults(got), 1);
    EXPECT_EQ(EngineMessageValue(got.back().m_lParam), only);
    EXPECT_EQ(m_Engine.m_nResult, EVAL_ONLY_MOVE);
    EXPECT_EQ(m_Engine.m_nMoveEval[only], EVAL_ONLY_MOVE);
}

TEST_F(EngineThreadTest, NoMoveIsNeverPosted) {
    CRevBoard b;
    int colour;
    ASSERT_TRUE(FindPosition(0, b, colour));
    m_Engine.Start(Request(&b, nullptr, colour, 3, 0));
    std::vector<PostedMessage> got = Collect(300, false);
    EXPECT_EQ(CountResults(got), 0);
    EXPECT_EQ(m_Engine.m_bBusy.load(), 0);
}

// A result already waiting in the queue when the game moves on is stale.
TEST_F(EngineThreadTest, ResultOfAFinishedSearchIsRetiredByStopAndStart) {
    CRevBoard b = EarlyPosition();
    m_Engine.Start(Request(&b, nullptr, BLACK, 1, 0));
    while (m_Engine.m_bBusy)
        SleepMs(5);
    const uint32_t serial = m_Engine.GetSerial();
    EXPECT_TRUE(m_Engine.IsCurrent(serial));
    m_Engine.Stop();
    EXPECT_FALSE(m_Engine.IsCurrent(serial));
    std::vector<PostedMessage> got = Collect(1000, true);
    ASSERT_EQ(CountResults(got), 1);
    EXPECT_EQ(EngineMessageSerial(got.back().m_lParam), serial);

    m_Engine.Start(Request(&b, nullptr, BLACK, 1, 0));
    EXPECT_FALSE(m_Engine.IsCurrent(serial));
    EXPECT_TRUE(m_Engine.IsCurrent(m_Engine.GetSerial()));
    m_Engine.Stop(); // the search reads b, which ends with this test
}

TEST_F(EngineThreadTest, DestroyingARunningEngineStopsIt) {
    CMessageQueue queue;
    CRevBoard b = EarlyPosition();
    {
        CRevEngine engine;
        engine.m_hWnd = &queue;
        m_Request.m_bForceExact = 1;
        engine.Start(Request(&b, nullptr, BLACK, 1, 0));
        SleepMs(50);
    }
    PostedMessage msg;
    while (queue.PeekMessage(msg))
        EXPECT_EQ(msg.m_nMessage, WM_ENGINE_PROGRESS);
}

// The window side at its most impatient: thousands of searches started,
// stopped and thrown away by a new game at random moments, on positions from
// the opening to the last moves (plain searches, solves, an only move, no move
// at all), while the reports are pumped in between, sometimes not at all and
// sometimes up to a result. The receiver applies what IsCurrent accepts, as
// the window does; the test's own record of the live search must agree with
// every report so applied, and the report a result comes with must be that
// search's. A deadlock ends the run through the watchdog.
TEST_F(EngineThreadTest, RandomStartStopAndNewGameCyclesApplyNoStaleReport) {
    int cycles = 2000;
    if (const char* env = std::getenv("PELMORA_STRESS_CYCLES"))
        cycles = std::max(1, std::atoi(env));

    struct Position {
        CRevBoard m_Board;
        int m_nColour;
        int m_nMoves;
    };
    std::vector<Position> positions;
    const int plies[] = {3, 12, 24, 36, 50, 54, 56, 58};
    for (uint32_t seed = 11; seed < 13; seed++)
        for (int p : plies) {
            Position pos;
            if (RandomPosition(seed, p, pos.m_Board, pos.m_nColour))
                positions.push_back(pos);
        }
    for (int wanted = 0; wanted <= 1; wanted++) {
        Position pos;
        ASSERT_TRUE(FindPosition(wanted, pos.m_Board, pos.m_nColour));
        positions.push_back(pos);
    }
    for (Position& pos : positions) {
        int moves[64];
        pos.m_nMoves = pos.m_Board.ListMoves(moves, pos.m_nColour, -1, -1);
    }

    CWatchdog watchdog(300, "the start/stop cycles");
    std::mt19937 random(20261215);
    uint32_t live = 0; // serial whose reports may be applied; 0 none
    const Position* livePos = nullptr;
    bool liveResult = false;
    int results = 0, progress = 0, dropped = 0;

    // Applies one report as a receiver does; false once an assertion failed.
    auto apply = [&](const PostedMessage& msg) {
        EXPECT_EQ(msg.m_wParam, reinterpret_cast<intptr_t>(&m_Engine));
        const uint32_t serial = EngineMessageSerial(msg.m_lParam);
        const int value = EngineMessageValue(msg.m_lParam);
        if (!m_Engine.IsCurrent(serial)) {
            dropped++;
            return;
        }
        ASSERT_NE(live, 0u) << "a report of a stopped search was applied";
        ASSERT_EQ(serial, live) << "a report of a superseded search was applied";
        ASSERT_FALSE(liveResult) << "a report came after its search's result";
        if (msg.m_nMessage == WM_ENGINE_PROGRESS) {
            EXPECT_TRUE(value >= 0 && value <= 100) << value;
            progress++;
            return;
        }
        ASSERT_EQ(msg.m_nMessage, WM_ENGINE_RESULT);
        liveResult = true;
        results++;
        ASSERT_TRUE(livePos->m_Board.CanPut(value, livePos->m_nColour)) << "square " << value;
        EXPECT_EQ(m_Engine.m_bBusy.load(), 0);
        const SEngineReport report = m_Engine.GetReport();
        EXPECT_EQ(report.m_nSerial, serial) << "the result came before its search's report";
        EXPECT_EQ(report.m_nMoveEval[value], m_Engine.m_nResult);
        EXPECT_EQ(report.m_nLeaf, m_Engine.m_nLeaf);
        EXPECT_EQ(report.m_nTempLeaf, m_Engine.m_nTempLeaf);
        EXPECT_EQ(report.m_nNode, m_Engine.m_nNode);
        EXPECT_EQ(report.m_bWinLoss, m_Engine.m_bWinLoss);
    };
    auto pump = [&](int waitMs) {
        PostedMessage msg;
        while (m_Queue.GetMessage(msg, 0)) {
            apply(msg);
            if (HasFatalFailure())
                return;
        }
        if (waitMs > 0 && live != 0 && livePos->m_nMoves > 0)
            while (!liveResult && m_Queue.GetMessage(msg, waitMs)) {
                apply(msg);
                if (HasFatalFailure())
                    return;
            }
    };

    for (int cycle = 0; cycle < cycles && !HasFatalFailure(); cycle++) {
        const unsigned action = random() % 16;
        if (action < 9) {
            Position& pos = positions[random() % positions.size()];
            if (action == 0) {
                // A solve, as the window asks for one: stopped first.
                m_Engine.Stop();
                m_Request.m_bForceExact = pos.m_Board.m_nMoveNo > 50;
            }
            m_Engine.Start(Request(&pos.m_Board, nullptr, pos.m_nColour,
                                   1 + static_cast<int>(random() % 3), 0));
            live = m_Engine.GetSerial();
            livePos = &pos;
            liveResult = false;
        } else if (action < 12) {
            m_Engine.Stop();
            live = 0;
        } else if (action < 13) {
            m_Engine.Reset(); // a new game
            live = 0;
        }
        const unsigned pause = random() % 4;
        if (pause == 1)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        else if (pause == 2)
            std::this_thread::yield();
        pump(random() % 8 == 0 ? 5000 : 0);
    }
    m_Engine.Stop();
    live = 0;
    pump(0);
    std::printf("%d cycles: %d results and %d progress reports applied, %d dropped\n", cycles,
                results, progress, dropped);
    EXPECT_GT(results, cycles / 40);
    EXPECT_GT(dropped, 0);
}

} // namespace
