// The exact solve of every root move on several threads: the same values,
// best move and flags as on one thread, a second solve that finds what the
// first proved, and a stop that ends every thread of it.
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "EngineTestAccess.h"
#include "TestSupport.h"
#include "core/RevBoard.h"
#include "engine/EndSolver.h"
#include "engine/RevEngine.h"
#include "platform/MessageTarget.h"

namespace {

using test_support::Decide;
using test_support::ExpectSameDecision;
using test_support::RandomEndgame;
using test_support::SDecision;
using test_support::SolveRequest;

// Every root move solved on `threads` threads; a fresh solve unless again.
SDecision SolveAll(CRevEngine& e, CRevBoard& board, int colour, int threads, bool again) {
    return Decide(e, SolveRequest(board, colour, false, true), threads, again);
}

class SolveEveryMoveTest : public test_support::ThreadedSolveTest {};

// Random endgames of 16-19 empty squares, either colour to move: on four
// threads every move's value, the chosen move (the first of the best in the
// root order, where several share the best value) and the flags are those
// of one thread.
TEST_F(SolveEveryMoveTest, ThreadsValueEveryMoveAsOneThreadDoes) {
    CRevEngine& e = *s_pEngine;
    std::mt19937 rng(31);
    int checked = 0, shared = 0, colours = 0;
    while (checked < 8) {
        CRevBoard board;
        int colour = BLACK;
        if (!RandomEndgame(rng, 16 + checked % 4, board, colour))
            continue;
        const SDecision one = SolveAll(e, board, colour, 1, false);
        const SDecision many = SolveAll(e, board, colour, 4, false);
        SCOPED_TRACE(checked);
        ExpectSameDecision(many, one);
        int best = 0;
        for (int s = 0; s < 64; s++)
            best += board.CanPut(s, colour) && one.m_nMoveEval[s] == one.m_nResult;
        shared += best > 1;
        colours |= colour;
        checked++;
    }
    EXPECT_GE(SEngineTestAccess::Helpers(e), 3u);
    EXPECT_GT(shared, 0); // a position where the first of the best has to be chosen
    EXPECT_EQ(colours, BLACK | WHITE);
}

// A second solve of the same position gives each move to the solver that
// proved it: the same values for a small part of the nodes.
TEST_F(SolveEveryMoveTest, SecondSolveFindsWhatTheFirstProved) {
    CRevEngine& e = *s_pEngine;
    std::mt19937 rng(5);
    CRevBoard board;
    int colour = BLACK;
    while (!RandomEndgame(rng, 20, board, colour)) {
    }
    const SDecision first = SolveAll(e, board, colour, 4, false);
    const SDecision second = SolveAll(e, board, colour, 4, true);
    EXPECT_EQ(second.m_nMove, first.m_nMove);
    EXPECT_EQ(second.m_nResult, first.m_nResult);
    for (int s = 0; s < 64; s++)
        EXPECT_EQ(second.m_nMoveEval[s], first.m_nMoveEval[s]) << "square " << s;
    EXPECT_LT(second.m_nNodes * 20, first.m_nNodes);
}

// A stop while the threads solve ends them all: no result is posted, the
// moves solved before it keep their values and the others none.
TEST_F(SolveEveryMoveTest, StopEndsEveryThread) {
    CRevEngine& e = *s_pEngine;
    CMessageQueue queue;
    e.m_hWnd = &queue;
    // Two threads for six moves or more: when the first move is solved, four
    // or more have not been started (a thread only helps inside the others
    // once none is left to take).
    e.m_nSolveThreads = 2;
    e.m_nLastMode = 0;
    std::mt19937 rng(12);
    CRevBoard board;
    int colour = BLACK;
    int moves[64];
    while (!RandomEndgame(rng, 24, board, colour) || board.ListMoves(moves, colour, -1, -1) < 6) {
    }
    e.Start(SolveRequest(board, colour, false, true));
    const uint32_t serial = e.GetSerial();
    // The first move solved, the others still to come.
    PostedMessage msg;
    bool solving = false;
    while (!solving && queue.GetMessage(msg, 120000)) {
        ASSERT_NE(msg.m_nMessage, WM_ENGINE_RESULT) << "solved before the stop";
        solving =
            EngineMessageSerial(msg.m_lParam) == serial && EngineMessageValue(msg.m_lParam) > 0;
    }
    ASSERT_TRUE(solving);
    e.Stop();
    e.m_hWnd = nullptr;
    while (queue.PeekMessage(msg))
        EXPECT_NE(msg.m_nMessage, WM_ENGINE_RESULT);
    EXPECT_EQ(e.m_nAbort, 1);
    int valued = 0, n = 0;
    for (int s = 0; s < 64; s++) {
        if (!board.CanPut(s, colour)) {
            EXPECT_EQ(e.m_nMoveEval[s], EVAL_UNKNOWN);
            continue;
        }
        n++;
        valued += e.m_nMoveEval[s] != EVAL_UNKNOWN;
    }
    EXPECT_GT(valued, 0);
    EXPECT_LT(valued, n);

    // The flag the threads share stops a solver at its first node with a
    // table.
    CEndSolver solver(12);
    const std::atomic<bool> raised{true};
    solver.ShareStop(&raised);
    const uint64_t own = board.Bits(colour), opp = board.Bits(3 - colour);
    solver.Search(e, own, opp, -64, 64);
    EXPECT_TRUE(solver.WasStopped());
    EXPECT_LT(solver.TakeNodes() + solver.TakeLeaves(), 100);
}

} // namespace
