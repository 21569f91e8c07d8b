// A solve shared among threads (CSplitSolve): its answers against one
// solver's on every kind of window, the decisions of the engine on several
// threads against those on one, a stop and the clock cutting it, and a
// second solve that finds what the first proved.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "core/BoardText.h"
#include "core/RevBoard.h"
#include "engine/EndSolver.h"
#include "engine/RevEngine.h"
#include "engine/SplitSolve.h"

namespace {

using test_support::Decide;
using test_support::ExpectSameDecision;
using test_support::RandomEndgame;
using test_support::SDecision;
using test_support::SolveRequest;

// Four solvers for a CSplitSolve of four threads.
struct SSolvers {
    std::vector<std::unique_ptr<CEndSolver>> m_Own;
    CEndSolver* m_pAll[4];
    SSolvers() {
        for (CEndSolver*& solver : m_pAll) {
            m_Own.push_back(std::make_unique<CEndSolver>(16));
            solver = m_Own.back().get();
        }
    }
};

// The engine as the threads' solvers see it outside a decision: no stop
// asked for, no clock.
void Idle(CRevEngine& e) {
    e.m_nAbort = 0;
    e.m_bTimeControl = 0;
    while (e.m_Stop.Lock(0)) {
    }
}

// The best move solved on `threads` threads; a fresh solve unless again.
SDecision Solve(CRevEngine& e, CRevBoard& board, int colour, bool winLoss, int threads,
                bool again = false) {
    return Decide(e, SolveRequest(board, colour, winLoss, false), threads, again);
}

class SplitSolveTest : public test_support::ThreadedSolveTest {};

// Random endgames of 16-19 empty squares, either colour to move, on windows
// of every kind (the whole scale, null windows below, at and above the
// value, a narrow one around it): where one solver's answer lies below,
// inside or above the window, so does the shared solve's, and inside it
// is the same score.
TEST_F(SplitSolveTest, AnswersAsOneSolverOnEveryWindow) {
    CRevEngine& e = *s_pEngine;
    Idle(e);
    std::mt19937 rng(77);
    SSolvers solvers;
    CEndSolver one(16);
    CSplitSolve split(e, solvers.m_pAll, 4);
    ASSERT_TRUE(split.Started());
    int checked = 0;
    auto checkWindows = [&](const CRevBoard& board, int colour) {
        const uint64_t own = board.Bits(colour), opp = board.Bits(3 - colour);
        const int value = one.Search(e, own, opp, -64, 64);
        const int windows[][2] = {
            {-64, 64},          {value - 2, value - 1}, {value - 1, value},
            {value, value + 1}, {value + 1, value + 2}, {value - 3, value + 3},
            {value + 2, 64},    {-64, value - 2}};
        for (const auto& w : windows) {
            if (w[0] < -64 || w[1] > 64)
                continue;
            const int r =
                w[1] == w[0] + 1 ? split.Test(own, opp, w[0]) : split.Search(own, opp, w[0], w[1]);
            SCOPED_TRACE(testing::Message() << "position " << checked << " value " << value
                                            << " window " << w[0] << " " << w[1]);
            if (value <= w[0])
                EXPECT_LE(r, w[0]);
            else if (value >= w[1])
                EXPECT_GE(r, w[1]);
            else
                EXPECT_EQ(r, value);
        }
        checked++;
    };
    while (checked < 6) {
        CRevBoard board;
        int colour = BLACK;
        if (RandomEndgame(rng, 16 + checked % 4, board, colour))
            checkWindows(board, colour);
    }
    // A perfect score (position 39 of the public endgame set: white to move
    // owns the whole board at the end), looked for before the lesser ones.
    CRevBoard board;
    int colour = BLACK;
    ASSERT_TRUE(ParsePositionText(
        "O-OOOO--XOXXOX--XOOOXXX-XOOOXX--XOOXOX--XOXXX---X-XX------------ O", board, colour));
    checkWindows(board, colour);
    EXPECT_GT(split.TakeNodes(), 0);
}

// The engine's exact and win/loss decisions on four threads: the same
// move, value, flags and root move values as on one.
TEST_F(SplitSolveTest, ThreadsDecideAsOneThreadDoes) {
    CRevEngine& e = *s_pEngine;
    std::mt19937 rng(9);
    int checked = 0;
    while (checked < 8) {
        CRevBoard board;
        int colour = BLACK;
        if (!RandomEndgame(rng, 16 + checked % 4, board, colour))
            continue;
        const bool winLoss = checked % 2 == 1;
        const SDecision one = Solve(e, board, colour, winLoss, 1);
        const SDecision many = Solve(e, board, colour, winLoss, 4);
        SCOPED_TRACE(checked);
        ExpectSameDecision(many, one);
        checked++;
    }
}

// A second solve of the same kind finds what the first proved.
TEST_F(SplitSolveTest, SecondSolveFindsWhatTheFirstProved) {
    CRevEngine& e = *s_pEngine;
    std::mt19937 rng(21);
    CRevBoard board;
    int colour = BLACK;
    while (!RandomEndgame(rng, 20, board, colour)) {
    }
    const SDecision first = Solve(e, board, colour, false, 4);
    const SDecision second = Solve(e, board, colour, false, 4, true);
    EXPECT_EQ(second.m_nMove, first.m_nMove);
    EXPECT_EQ(second.m_nResult, first.m_nResult);
    EXPECT_LT(second.m_nNodes * 3, first.m_nNodes); // one thread: about a fifth
}

// A stop while the threads solve ends them all, and what the cut solve
// left in their tables does not spoil the next one.
TEST_F(SplitSolveTest, StopEndsEveryThreadCleanly) {
    CRevEngine& e = *s_pEngine;
    Idle(e);
    std::mt19937 rng(3);
    CRevBoard board;
    int colour = BLACK;
    while (!RandomEndgame(rng, 22, board, colour)) {
    }
    const uint64_t own = board.Bits(colour), opp = board.Bits(3 - colour);
    int value = 0;
    {
        SSolvers fresh;
        CSplitSolve split(e, fresh.m_pAll, 4);
        value = split.Search(own, opp, -64, 64);
    }

    SSolvers solvers;
    {
        CSplitSolve split(e, solvers.m_pAll, 4);
        std::thread stopper([&e] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            e.m_Stop.SetEvent();
        });
        split.Search(own, opp, -64, 64);
        stopper.join();
        EXPECT_EQ(e.m_nAbort, 1);
        EXPECT_GT(split.TakeNodes(), 0);
    }
    Idle(e);
    CSplitSolve split(e, solvers.m_pAll, 4);
    EXPECT_EQ(split.Search(own, opp, -64, 64), value);
    EXPECT_EQ(e.m_nAbort, 0);
}

// Under the clock of level 11 a solve on several threads that runs out of
// time answers a legal move from the part it finished, unproven.
TEST_F(SplitSolveTest, ClockCutsASolveOnThreads) {
    CRevEngine& e = *s_pEngine;
    std::mt19937 rng(17);
    CRevBoard board;
    int colour = BLACK;
    while (!RandomEndgame(rng, 27, board, colour)) {
    }
    e.m_nSolveThreads = 4;
    e.m_nLastMode = 0;
    SEngineRequest request = SolveRequest(board, colour, false, false);
    request.m_nLevel = 11;
    // One second left of the fifteen minutes (the solve takes longer).
    e.m_Watch.Restart();
    request.m_nTimeUsed = static_cast<int>(CMoveClock::kAllowance - CMoveClock::kReserve) - 1;
    const int chosen = e.Think(request);
    EXPECT_EQ(e.m_nAbort, 2);
    EXPECT_EQ(e.m_bTimeOut, 1);
    ASSERT_GE(chosen, 0);
    EXPECT_TRUE(board.CanPut(chosen, colour));
    EXPECT_EQ(e.m_nMoveEval[chosen], e.m_nResult);
}

} // namespace
