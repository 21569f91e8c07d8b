// The midgame search and Think: the sort of the move ordering, the schedule
// of the iterations, the values of a full-window search against plain
// depth-limited minimax over the same evaluation, the table hand-over between
// solves, the stop and the time limit.
#include <gtest/gtest.h>

#include "EngineTestAccess.h"
#include "ReferenceSearch.h"

#include <random>
#include <vector>

#include "core/BoardText.h"
#include "core/RevBoard.h"
#include "engine/RevBench.h"
#include "engine/RevEngine.h"
#include "engine/SearchBits.h"

#include "TestSupport.h"

using namespace test_support;

namespace {

struct SSortCase {
    std::vector<int> m_nScores;
    int m_bHighest;
    std::vector<int> m_nExpectedMoves; // the moves start as 0, 1, 2, ...
};

class SortMovesTest : public ::testing::TestWithParam<SSortCase> {};

TEST_P(SortMovesTest, SelectionSortCarriesTheMoves) {
    const SSortCase& c = GetParam();
    std::vector<int> scores = c.m_nScores;
    std::vector<int> moves(scores.size());
    for (size_t i = 0; i < moves.size(); i++)
        moves[i] = static_cast<int>(i);
    CRevEngine::SortMoves(moves.data(), scores.data(), static_cast<int>(moves.size()),
                          c.m_bHighest);
    EXPECT_EQ(moves, c.m_nExpectedMoves);
    for (size_t i = 0; i < moves.size(); i++)
        EXPECT_EQ(scores[i], c.m_nScores[moves[i]]);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortMovesTest,
                         ::testing::Values(
                             // Equal best scores: the first one is taken, and the swap carries
                             // move 0 behind move 2 (not stable).
                             SSortCase{{5, 7, 7, 1}, 1, {1, 2, 0, 3}},
                             SSortCase{{5, 7, 7, 1}, 0, {3, 0, 2, 1}},
                             SSortCase{{3, 3, 3}, 1, {0, 1, 2}},
                             SSortCase{{1, 9, 4, 9, 0}, 1, {1, 3, 2, 0, 4}},
                             SSortCase{{100, 0, 100, 0}, 1, {0, 2, 1, 3}}, SSortCase{{2}, 0, {0}}));

class SearchTest : public SharedEngineTest {
  protected:
    // The request the tests' decisions run with.
    static SEngineRequest& Request() {
        static SEngineRequest request;
        return request;
    }
    // A request as a game's decision makes it: no book, no clock, no random option.
    static void Prepare(CRevBoard& board, int colour, int level) {
        CRevEngine& e = *s_pEngine;
        Request().m_pBoard = &board;
        Request().m_nColor = colour;
        Request().m_pMoveLine = nullptr;
        Request().m_nLevel = level;
        Request().m_bRandom = 0;
        Request().m_nBookMode = 0;
        Request().m_bStudy = 0;
        Request().m_nTimeUsed = -1;
        Request().m_dMoveSeconds = 0;
        Request().m_bAllMoves = 0;
        Request().m_bForceWinLoss = Request().m_bForceExact = 0;
        e.m_nLastMode = 0;
        e.m_Stop.ResetEvent();
    }

    // A game of seeded random moves from the start up to move number moveNo;
    // answers the colour to move, 0 when the game ended first.
    static int RandomGame(std::mt19937& rng, int moveNo, CRevBoard& board) {
        board.Init();
        int colour = BLACK;
        while (board.m_nMoveNo < moveNo) {
            int moves[64];
            if (!board.HasMove(colour)) {
                colour = 3 - colour;
                if (!board.HasMove(colour))
                    return 0;
            }
            const int n = board.ListMoves(moves, colour, -1, -1);
            board.Put(moves[rng() % n], colour);
            colour = 3 - colour;
        }
        if (!board.HasMove(colour)) {
            colour = 3 - colour;
            if (!board.HasMove(colour))
                return 0;
        }
        return colour;
    }

    // Plain depth-limited minimax with the rules of the search: a pass keeps
    // the depth, the last square is scored by its disc difference, and the
    // positions at depth 1 are evaluated with the colour that moved into
    // the node.
    static int Minimax(const CRevBoard& p, int a, int depth) {
        CRevEngine& e = *s_pEngine;
        if (p.m_nMoveNo > 60)
            return e.FinalScore(p);
        int d = 3 - a;
        CRevBoard q = p;
        if (depth <= 0)
            return e.Evaluate(q, d);
        if (!q.HasMove(d)) {
            if (!q.HasMove(a))
                return e.FinalScore(p);
            d = a;
        }
        int moves[64];
        const int n = q.ListMoves(moves, d, -1, -1);
        int best = d == BLACK ? -1000 : 1000;
        for (int i = 0; i < n; i++) {
            int r;
            if (p.m_nMoveNo == 60) {
                r = e.LastSquareScore(p, moves[i], d);
            } else {
                CRevBoard copy = p;
                copy.Put(moves[i], d);
                r = depth <= 1 ? e.Evaluate(copy, a) : Minimax(copy, d, depth - 1);
            }
            best = d == BLACK ? std::max(best, r) : std::min(best, r);
        }
        return best;
    }
};

// Level 1: one evaluation per root move, all in the final iteration; the best
// by that evaluation is played, the earlier one of the root order on a tie.
TEST_F(SearchTest, LevelOneEvaluatesEachRootMoveOnce) {
    std::mt19937 rng(5);
    CRevEngine& e = *s_pEngine;
    for (int k = 0; k < 12; k++) {
        CRevBoard board;
        const int colour = RandomGame(rng, 10 + 3 * k, board);
        if (!colour || board.CountMoves(colour) < 2)
            continue;
        int moves[64];
        const int n = board.ListMoves(moves, colour, -1, -1);
        int best = -1, bestScore = 0;
        for (int pos = 0; pos < 64; pos++) { // the root order ties to the earlier square-order move
            const int s = g_SquareOrder[pos];
            if (!board.CanPut(s, colour))
                continue;
            CRevBoard copy = board;
            copy.Put(s, colour);
            const int score = e.Evaluate(copy, 3 - colour);
            if (best == -1 || (colour == BLACK ? score > bestScore : score < bestScore)) {
                best = s;
                bestScore = score;
            }
        }
        Prepare(board, colour, 1);
        const int move = e.Think(Request());
        EXPECT_EQ(e.m_nLeaf, n);
        EXPECT_EQ(e.m_nTempLeaf, 0);
        EXPECT_EQ(e.m_nNode, 0);
        EXPECT_EQ(e.m_nResult, bestScore);
        EXPECT_EQ(e.m_nMoveEval[move], bestScore);
        if (move != best) { // only a tie may pick another move
            EXPECT_EQ(bestScore, e.m_nResult);
        }
    }
}

// Iterations run at 1, 2, ... up to depth - 2 and then at depth: level 3
// has one preparatory iteration of one leaf per root move; level 2 has none.
TEST_F(SearchTest, IterationScheduleSkipsTheDepthBelowTheMaximum) {
    std::mt19937 rng(11);
    CRevEngine& e = *s_pEngine;
    CRevBoard board;
    int colour = 0;
    while (!colour || board.CountMoves(colour) < 3)
        colour = RandomGame(rng, 24, board);
    const int n = board.CountMoves(colour);

    Prepare(board, colour, 2);
    e.Think(Request());
    EXPECT_EQ(e.m_nTempLeaf, 0);
    EXPECT_EQ(e.m_nCurDepth, 2);

    Prepare(board, colour, 3);
    e.Think(Request());
    EXPECT_EQ(e.m_nTempLeaf, n);
    EXPECT_EQ(e.m_nCurDepth, 3);

    Prepare(board, colour, 4);
    e.Think(Request());
    EXPECT_GT(e.m_nTempLeaf, n); // depths 1 and 2, never 3
    EXPECT_EQ(e.m_nCurDepth, 4);
}

// With every root move searched on the full window, each root move's value
// is the minimax value of its position at the level's depth: the table, the
// cut-offs and the passes change nothing.
TEST_F(SearchTest, FullWindowValuesEqualMinimax) {
    std::mt19937 rng(2026);
    CRevEngine& e = *s_pEngine;
    int checked = 0;
    for (int k = 0; k < 15; k++) {
        CRevBoard board;
        const int colour = RandomGame(rng, 12 + 3 * k, board); // up to move 54
        if (!colour || board.CountMoves(colour) < 2)
            continue;
        // Deep enough for passes, below each level's move number of exact solving.
        const int level = board.m_nMoveNo >= 52 ? 1 : board.m_nMoveNo >= 48 ? 3 : 4;
        Prepare(board, colour, level);
        Request().m_bAllMoves = 1;
        e.Think(Request());
        Request().m_bAllMoves = 0;
        ASSERT_EQ(e.m_bExact + e.m_bWinLoss, 0);
        int moves[64];
        const int n = board.ListMoves(moves, colour, -1, -1);
        for (int i = 0; i < n; i++) {
            CRevBoard copy = board;
            copy.Put(moves[i], colour);
            EXPECT_EQ(e.m_nMoveEval[moves[i]], Minimax(copy, colour, level - 1))
                << "move " << moves[i] << " at move number " << board.m_nMoveNo;
        }
        checked++;
    }
    EXPECT_GE(checked, 10);
}

// The search's shortcuts (evaluating positions that hold only bitboards and
// counts, fetching table entries ahead) against the search on full copies:
// the same moves, values, marks and counters, also with the random option.
TEST_F(SearchTest, ShortcutsChangeNothing) {
    CRevEngine& e = *s_pEngine;
    std::mt19937 rng(99);
    for (int k = 0; k < 12; k++) {
        CRevBoard board;
        const int colour = RandomGame(rng, 8 + 4 * k, board);
        if (!colour)
            continue;
        const int level = board.m_nMoveNo >= 50 ? 2 : 5;
        int result[2][5];
        std::vector<int> marks[2];
        for (int plain = 0; plain < 2; plain++) {
            Prepare(board, colour, level);
            Request().m_bRandom = k % 2;
            SEngineTestAccess::SetReferenceSearch(e, plain ? &reference_search::ReferenceSearch
                                                           : nullptr);
            e.m_Hash.Clear();
            SetRandomState(1234);
            result[plain][0] = e.Think(Request());
            SEngineTestAccess::SetReferenceSearch(e, nullptr);
            Request().m_bRandom = 0;
            result[plain][1] = e.m_nResult;
            result[plain][2] = e.m_nLeaf;
            result[plain][3] = e.m_nTempLeaf;
            result[plain][4] = e.m_nNode;
            marks[plain].assign(e.m_nMoveEval, e.m_nMoveEval + 64);
        }
        for (int j = 0; j < 5; j++)
            EXPECT_EQ(result[0][j], result[1][j])
                << "field " << j << " at move number " << board.m_nMoveNo;
        EXPECT_EQ(marks[0], marks[1]);
    }
}

// Without all moves, in the final iteration a root move that does not beat
// the value before it shows the mark; the chosen move shows the result.
TEST_F(SearchTest, MoveMarksOfTheFinalIteration) {
    CRevEngine& e = *s_pEngine;
    const SBenchPosition& position = CRevBench::Positions()[2];
    CRevBoard board;
    int colour = 0;
    ASSERT_TRUE(ParsePositionText(position.m_pText, board, colour));
    Prepare(board, colour, 4);
    const int move = e.Think(Request());
    ASSERT_GE(move, 0);
    EXPECT_EQ(e.m_nMoveEval[move], e.m_nResult);
    int marked = 0;
    for (int s = 0; s < 64; s++) {
        if (!board.CanPut(s, colour)) {
            EXPECT_EQ(e.m_nMoveEval[s], EVAL_UNKNOWN);
        } else if (e.m_nMoveEval[s] == EVAL_NOT_BETTER) {
            marked++;
        } else if (s != move) { // a value that beat the running value at its time, but not the best
            EXPECT_TRUE(colour == BLACK ? e.m_nMoveEval[s] < e.m_nResult
                                        : e.m_nMoveEval[s] > e.m_nResult);
        }
    }
    EXPECT_GT(marked, 0);
}

// A second exact solve keeps the table and runs only the final iteration;
// an exact solve after a win/loss solve starts afresh.
TEST_F(SearchTest, TableHandOverBetweenSolves) {
    CRevEngine& e = *s_pEngine;
    const SBenchPosition& position = CRevBench::Positions().back(); // 16 empty squares
    CRevBoard board;
    int colour = 0;
    ASSERT_TRUE(ParsePositionText(position.m_pText, board, colour));

    Prepare(board, colour, 1);
    e.m_Hash.Clear();
    // On one thread, so that the same solve counts the same.
    e.m_nSolveThreads = 1;
    Request().m_bForceExact = 1;
    const int first = e.Think(Request());
    const int value = e.m_nResult;
    const int nodes = e.m_nLeaf + e.m_nNode;
    const int entries = e.m_Hash.m_nCount;
    EXPECT_GT(e.m_nTempLeaf, 0);
    EXPECT_EQ(e.m_nLastMode, 2);

    Request().m_bForceExact = 1;
    EXPECT_EQ(e.Think(Request()), first);
    EXPECT_EQ(e.m_nResult, value);
    EXPECT_EQ(e.m_nTempLeaf, 0);
    EXPECT_LT(e.m_nLeaf + e.m_nNode, nodes);

    Request().m_bForceExact = 0;
    Request().m_bForceWinLoss = 1;
    e.Think(Request());
    EXPECT_EQ(e.m_nLastMode, 1);
    EXPECT_EQ(e.m_nResult, value > 0 ? 60 : value < 0 ? -60 : 0);

    Request().m_bForceWinLoss = 0;
    Request().m_bForceExact = 1;
    e.Think(Request());
    Request().m_bForceExact = 0;
    EXPECT_GT(e.m_nTempLeaf, 0);
    EXPECT_EQ(e.m_Hash.m_nCount, entries); // the same solve from a cleared table
    EXPECT_EQ(e.m_nLeaf + e.m_nNode, nodes);
    EXPECT_EQ(e.m_nResult, value);
    e.m_nSolveThreads = 0;
}

// A stop requested before the search polls ends it without a move.
TEST_F(SearchTest, StopEndsWithoutAMove) {
    CRevEngine& e = *s_pEngine;
    CRevBoard board;
    int colour = 0;
    ASSERT_TRUE(ParsePositionText(CRevBench::Positions()[3].m_pText, board, colour));
    Prepare(board, colour, 9);
    e.m_nLastMode = 2;
    e.m_Stop.SetEvent();
    EXPECT_EQ(e.Think(Request()), EVAL_NO_MOVE);
    EXPECT_EQ(e.m_nAbort, 1);
    EXPECT_EQ(e.m_nLastMode, 2); // left as it was
}

// Level 11 given a time deepens beyond its table depth while the time
// allows, and whichever iteration was its last, every root move shows a
// value and the chosen one the decision's value.
TEST_F(SearchTest, LevelElevenByTimeDeepensAndValuesEveryMove) {
    CRevEngine& e = *s_pEngine;
    CRevBoard board;
    int colour = 0;
    ASSERT_TRUE(ParsePositionText(CRevBench::Positions()[4].m_pText, board, colour));
    for (double seconds : {0.02, 0.3}) {
        SCOPED_TRACE(seconds);
        Prepare(board, colour, 11);
        Request().m_dMoveSeconds = seconds;
        const int move = e.Think(Request());
        Request().m_dMoveSeconds = 0;
        ASSERT_GE(move, 0);
        EXPECT_TRUE(board.CanPut(move, colour));
        EXPECT_EQ(e.m_nMoveEval[move], e.m_nResult);
        EXPECT_GT(e.m_nResult, -60);
        EXPECT_LT(e.m_nResult, 60);
        int moves[64];
        const int n = board.ListMoves(moves, colour, -1, -1);
        for (int k = 0; k < n; k++)
            EXPECT_NE(e.m_nMoveEval[moves[k]], EVAL_UNKNOWN) << "square " << moves[k];
        if (seconds > 0.1) {
            EXPECT_GT(e.m_nDepth, CRevEngine::GetLevel(11).m_nDepth - 4);
        }
    }
}

// A time limit that has already passed cuts the first root move of the first
// iteration: Think still answers a legal move (the first of the root order,
// with its static score) and reports the cut.
TEST_F(SearchTest, TimeLimitStillAnswersALegalMove) {
    CRevEngine& e = *s_pEngine;
    CRevBoard board;
    int colour = 0;
    ASSERT_TRUE(ParsePositionText(CRevBench::Positions()[4].m_pText, board, colour));
    Prepare(board, colour, 11);
    Request().m_nTimeUsed = 5000; // far beyond the schedule's 913 seconds
    const int move = e.Think(Request());
    Request().m_nTimeUsed = -1;
    EXPECT_EQ(e.m_nAbort, 2);
    EXPECT_EQ(e.m_bTimeOut, 1);
    ASSERT_GE(move, 0);
    EXPECT_TRUE(board.CanPut(move, colour));
    EXPECT_EQ(e.m_nMoveEval[move], e.m_nResult);
    EXPECT_GT(e.m_nResult, -60);
    EXPECT_LT(e.m_nResult, 60);
    EXPECT_EQ(e.m_bBlackWin + e.m_bWhiteWin, 0);
}

// The search's own copy of the square order is the board's.
TEST(SearchBitsTest, SquareOrderIsTheBoards) {
    for (int p = 0; p < 64; p++)
        EXPECT_EQ(SearchBits::kSquareOrder[p], g_SquareOrder[p]) << p;
}

// No legal move for the side to move: no move and no search.
TEST_F(SearchTest, NoLegalMoveAnswersNoMove) {
    CRevEngine& e = *s_pEngine;
    CRevBoard board;
    int colour = 0;
    // White to move has no move on h8 (black would have one).
    ASSERT_TRUE(ParsePositionText(
        "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXO- O", board, colour));
    Prepare(board, colour, 5);
    EXPECT_EQ(e.Think(Request()), EVAL_NO_MOVE);
    EXPECT_EQ(e.m_nLeaf + e.m_nTempLeaf + e.m_nNode, 0);
}

// Finished games: 60 + margin, or +-60 in win/loss mode.
TEST_F(SearchTest, FinalScoreOfAWipeOut) {
    CRevEngine& e = *s_pEngine;
    CRevBoard board;
    ASSERT_TRUE(ParseBoardText(std::string(20, 'O') + std::string(44, '-'), board));
    e.m_bWinLoss = 0;
    e.m_bExact = 1;
    EXPECT_EQ(e.FinalScore(board), -80);
    e.m_bExact = 0;
    EXPECT_EQ(e.FinalScore(board), -80); // the ordinary search scores finished games the same way
    e.m_bWinLoss = 1;
    EXPECT_EQ(e.FinalScore(board), -60);
    e.m_bWinLoss = 0;
}

} // namespace
