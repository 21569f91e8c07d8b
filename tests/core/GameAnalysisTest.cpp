// The analysis window's core: the game line read from the document (moves,
// passes, the values kept while playing), and "棋譜解析" on the real engine -
// losses checked against the independent plain solver where the level
// solves, a walk stopped half way, a walk whose engine is taken by the game,
// and results carried over to a game that went on differently.
#include "analysis/GameAnalysis.h"
#include "analysis/GameLine.h"
#include "engine/RevEngine.h"
#include "platform/MessageTarget.h"
#include "records/PelmoraDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlainSolver.h"
#include "TestSupport.h"

using namespace test_support;

namespace {

// Real games, checked move by move against the rules (as in the controller's tests).
// White passes before move 60; the board fills, 32 to 32.
const char* const DRAW_32_32 =
    "f5f4c3e6d3c4f6g6b4d2e2f2f7c5h7c2f1d6e7h6b1a5g5g7h5b2e3b6f8g4g3d7f3g1a3h4d8g2h2e1c6c8a7h8"
    "e8b5g8h1b3a1a4c1h3a6c7a2b7b8a8d1";
// Black's move 17 (h4) leaves white without a move; black plays move 18 too.
const char* const WHITE_PASSES_AT_18 =
    "c4e3f3c5d3f4g5c3f5g3g4g6h6h5d6c7h4f2h2f6e1b2g7c2e6b5g2f1b1d1a6g1a2a1b4e2h3c6f7h1h7e8b3g8"
    "b7a8b6a3a7a4e7d8f8b8h8c1d7a5c8d2";
// Black passes before move 39; after move 39 neither side can move: white 42 to 1.
const char* const BOTH_STUCK_AFTER_39 =
    "f5f6c4e3f7g7f4e7f2g3f3g5h6e2d3g4g6h5f1c2d2b4h4c6e8h3b5d1c1h7b3g1e1b1e6d7b2a2a4";
// Black wipes white out in nine moves, 13 to 0.
const char* const WIPE_OUT_9 = "c4c3c2c5e6d6c6b2a1";

std::vector<int> Squares(const std::string& text) {
    std::vector<int> squares;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        squares.push_back(ParseSquare(text.c_str() + i));
    return squares;
}

CGameLine LineOf(const std::string& text) {
    CGameLine line;
    EXPECT_TRUE(line.FromMoves(Squares(text)));
    return line;
}

struct PassCase {
    const char* name;
    const char* record;
    std::vector<std::pair<int, int>> passes; // (position, colour) of each pass, in order
    int finalToMove;
};

class GameLinePassTest : public ::testing::TestWithParam<PassCase> {};

} // namespace

// Every move numbered in order, each forced pass written out where it fell,
// and the document's record read as the same line as the moves themselves.
TEST_P(GameLinePassTest, MovesAndPassesInOrder) {
    const PassCase& c = GetParam();
    const std::vector<int> squares = Squares(c.record);
    const CGameLine line = LineOf(c.record);

    std::vector<std::pair<int, int>> passes;
    int number = 0;
    for (const SLineEntry& e : line.Entries()) {
        if (e.m_nSquare < 0) {
            EXPECT_EQ(e.m_nNumber, 0);
            passes.push_back({e.m_nPosition, e.m_nColour});
            continue;
        }
        number++;
        EXPECT_EQ(e.m_nNumber, number);
        EXPECT_EQ(e.m_nSquare, squares[number - 1]);
        EXPECT_EQ(e.m_nPosition, number);
        EXPECT_EQ(line.EntryOfPosition(number), &e - line.Entries().data());
    }
    EXPECT_EQ(number, static_cast<int>(squares.size()));
    EXPECT_EQ(passes, c.passes);
    ASSERT_EQ(line.Positions().size(), squares.size() + 1);
    EXPECT_EQ(line.Positions().back().m_nToMove, c.finalToMove);
    EXPECT_EQ(line.EntryOfPosition(0), -1);

    CPelmoraDoc doc;
    ASSERT_TRUE(doc.PasteRecord(c.record));
    CGameLine fromDoc;
    fromDoc.FromDocument(doc);
    ASSERT_EQ(fromDoc.Positions().size(), line.Positions().size());
    EXPECT_EQ(fromDoc.SamePositions(line), static_cast<int>(line.Positions().size()));
    ASSERT_EQ(fromDoc.Entries().size(), line.Entries().size());
    for (size_t i = 0; i < line.Entries().size(); i++)
        EXPECT_EQ(CGameLine::EntryText(fromDoc.Entries()[i]),
                  CGameLine::EntryText(line.Entries()[i]));
}

INSTANTIATE_TEST_SUITE_P(
    Games, GameLinePassTest,
    ::testing::Values(
        PassCase{"WhitePassesMidGame", WHITE_PASSES_AT_18, {{17, WHITE}, {59, BLACK}}, 0},
        PassCase{"WhitePassesBeforeTheLastMove", DRAW_32_32, {{59, WHITE}}, 0},
        PassCase{"BothStuck", BOTH_STUCK_AFTER_39, {{38, BLACK}}, 0},
        PassCase{"WipeOut", WIPE_OUT_9, {}, 0},
        // Stopped right after h4: white's pass is still to come.
        PassCase{"PassStillToCome", "c4e3f3c5d3f4g5c3f5g3g4g6h6h5d6c7h4", {{17, WHITE}}, BLACK}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; });

TEST(GameLineTest, EntryTexts) {
    EXPECT_EQ(CGameLine::EntryText({12, BLACK, ParseSquare("c3"), 12}), "12 ● c3");
    EXPECT_EQ(CGameLine::EntryText({3, WHITE, ParseSquare("h8"), 3}), " 3 ○ h8");
    EXPECT_EQ(CGameLine::EntryText({0, WHITE, -1, 17}), "   ○ パス");
}

TEST(GameLineTest, AnIllegalMoveEndsTheLine) {
    CGameLine line;
    EXPECT_FALSE(line.FromMoves(Squares("f5f6a1d3")));
    EXPECT_EQ(line.Positions().size(), 3u);
    EXPECT_EQ(line.Entries().size(), 2u);
}

// The values the engine reported stay with their positions, are not part of
// the record file, and go with the moves they belonged to.
TEST(GameLineTest, ValuesKeptWhilePlayingFollowTheRecord) {
    CPelmoraDoc doc;
    ASSERT_TRUE(doc.PasteRecord(std::string(WHITE_PASSES_AT_18, 2 * 20)));
    const std::vector<uint8_t> without = doc.SaveToBytes();
    for (int k = 0; k <= 20; k++)
        doc.m_nValueAt[k] = 3 * k - 20;
    EXPECT_EQ(doc.SaveToBytes(), without) << "the record file does not change";

    CGameLine line;
    line.FromDocument(doc);
    ASSERT_EQ(line.Positions().size(), 21u);
    for (int k = 0; k <= 20; k++)
        EXPECT_EQ(line.Positions()[k].m_nValue, 3 * k - 20) << k;

    // The game taken up again at move 11 with another move: the positions
    // before keep their values, the replaced ones have none.
    doc.m_Board = doc.m_History[10];
    const int mover = doc.m_cMover[11];
    int moves[64];
    const int n = doc.m_Board.ListMoves(moves, mover, -1, -1);
    ASSERT_GT(n, 1);
    const int other = moves[0] == line.Positions()[10].m_nPlayed ? moves[1] : moves[0];
    doc.RecordMove(other, mover);
    doc.KeepValue(7);
    for (int k = 0; k <= 10; k++)
        EXPECT_EQ(doc.m_nValueAt[k], 3 * k - 20) << k;
    EXPECT_EQ(doc.m_nValueAt[11], 7);
    for (int k = 12; k < 64; k++)
        EXPECT_EQ(doc.m_nValueAt[k], CPelmoraDoc::kNoValue) << k;

    // A game read from a file brings no values with it.
    CPelmoraDoc read;
    read.m_nValueAt[3] = 5;
    ASSERT_TRUE(read.LoadFromBytes(without));
    for (int k = 0; k < 64; k++)
        EXPECT_EQ(read.m_nValueAt[k], CPelmoraDoc::kNoValue) << k;
}

// A game taken up again from an earlier position has forgotten the moves
// after it, though the record keeps them until the next move is played.
TEST(GameLineTest, ARunningGameEndsAtThePositionShown) {
    CPelmoraDoc doc;
    ASSERT_TRUE(doc.PasteRecord(std::string(WHITE_PASSES_AT_18, 2 * 20)));
    doc.m_Board = doc.m_History[10];
    doc.m_nCurrent = 10;
    doc.m_nState = STATE_STOP;
    CGameLine line;
    line.FromDocument(doc);
    EXPECT_EQ(line.Positions().size(), 21u) << "stopped: the whole record";
    doc.m_nState = STATE_INPUT;
    line.FromDocument(doc);
    EXPECT_EQ(line.Positions().size(), 11u);
    EXPECT_EQ(line.Positions().back().m_nPlayed, -1);
}

// ---- the loss of a move ----

namespace {

struct LossCase {
    const char* name;
    std::vector<std::pair<const char*, int>> values; // square, engine value (black's side)
    const char* played;
    int colour;
    int loss;
    const char* best;
};

class MoveLossTest : public ::testing::TestWithParam<LossCase> {};

} // namespace

TEST_P(MoveLossTest, BestMinusPlayedFromTheMoversSide) {
    const LossCase& c = GetParam();
    int32_t eval[64];
    for (int32_t& v : eval)
        v = EVAL_UNKNOWN;
    for (const auto& [square, value] : c.values)
        eval[ParseSquare(square)] = value;
    int best = -2;
    EXPECT_EQ(CGameAnalysis::Loss(eval, ParseSquare(c.played), c.colour, &best), c.loss);
    EXPECT_EQ(best, ParseSquare(c.best));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveLossTest,
    ::testing::Values(
        LossCase{"BlackBest", {{"c3", 6}, {"d3", -2}}, "c3", BLACK, 0, "c3"},
        LossCase{"BlackWorse", {{"c3", 6}, {"d3", -2}}, "d3", BLACK, 8, "c3"},
        LossCase{"WhiteWantsLow", {{"c3", 6}, {"d3", -2}}, "c3", WHITE, 8, "d3"},
        // Proven results are margins: 64 is +4, -70 is -10.
        LossCase{"ExactMargins", {{"a1", 64}, {"h8", -70}}, "h8", BLACK, 14, "a1"},
        LossCase{"ExactForWhite", {{"a1", 64}, {"h8", -70}}, "a1", WHITE, 14, "h8"},
        LossCase{"DrawAgainstWin", {{"a1", 0}, {"h8", 62}}, "a1", BLACK, 2, "h8"},
        // Marker codes are no values: the move played has none, nothing lost.
        LossCase{"PlayedNotValued", {{"a1", 5}, {"h8", EVAL_NOT_BETTER}}, "h8", BLACK, 0, "a1"},
        LossCase{"OnlyMarkers", {{"a1", EVAL_ONLY_MOVE}}, "a1", BLACK, 0, "--"}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return info.param.name; });

// ---- the walk on the engine ----

namespace {

class GameAnalysisTest : public SharedEngineTest {
  protected:
    void SetUp() override {
        s_pEngine->Stop();
        s_pEngine->m_hWnd = &m_GameTarget;
    }
    void TearDown() override { s_pEngine->Stop(); }

    // Hands the analysis its messages until it ends; false on a timeout.
    bool RunToEnd(CGameAnalysis& analysis) {
        while (analysis.IsRunning())
            if (!PumpOne(analysis))
                return false;
        return true;
    }
    // One message; false when none came in time.
    bool PumpOne(CGameAnalysis& analysis, bool* handled = nullptr) {
        PostedMessage m;
        if (!m_Queue.GetMessage(m, 60000))
            return false;
        const bool used = analysis.OnEngineMessage(m.m_nMessage, m.m_wParam, m.m_lParam);
        if (handled)
            *handled = used;
        return true;
    }

    // The exact value of each legal move of colour by the plain solver,
    // black's side: square -> margin.
    static std::vector<std::pair<int, int>> SolvedMoves(const CRevBoard& b, int colour) {
        const uint64_t own = colour == BLACK ? b.m_bbBlack : b.m_bbWhite;
        const uint64_t opp = colour == BLACK ? b.m_bbWhite : b.m_bbBlack;
        std::vector<std::pair<int, int>> out;
        for (int s = 0; s < 64; s++) {
            const uint64_t f = CPlainSolver::Flips(own, opp, s);
            if (!f)
                continue;
            CPlainSolver solver;
            // The opponent moves next: its value, negated, is the mover's.
            const int v = -solver.Solve(opp & ~f, own | f | (1ULL << s));
            out.push_back({s, colour == BLACK ? v : -v});
        }
        return out;
    }

    CMessageQueue m_Queue;
    CMessageQueue m_GameTarget; // where the game's own searches report
};

} // namespace

// At level 1 the engine solves from move 56 on: there every loss and value
// must be the plain solver's, white's pass before the last move included.
// Elsewhere each move played loses nothing exactly when it was the best.
TEST_F(GameAnalysisTest, LossesOfTheSolvedEndAreThePlainSolversOnes) {
    CWatchdog watchdog(120, "the analysis");
    const CGameLine line = LineOf(DRAW_32_32);
    CGameAnalysis analysis;
    ASSERT_TRUE(analysis.Start(line, 1, *s_pEngine, m_Queue));
    ASSERT_TRUE(RunToEnd(analysis));
    ASSERT_TRUE(analysis.IsComplete());
    EXPECT_EQ(analysis.Progress(), 100);
    EXPECT_EQ(s_pEngine->m_hWnd, &m_GameTarget) << "the engine goes back to the game";

    int checked = 0, lossesSeen = 0;
    const int n = static_cast<int>(line.Positions().size());
    for (int k = 0; k < n; k++) {
        const SLinePosition& p = line.Positions()[k];
        const SPositionResult& r = analysis.Results()[k];
        int loss = -1;
        if (p.m_nPlayed >= 0) {
            ASSERT_TRUE(analysis.LossAt(k, loss)) << k;
            EXPECT_GE(loss, 0);
            if (r.m_nBest == p.m_nPlayed) {
                EXPECT_EQ(loss, 0) << k;
            }
        }
        if (p.m_nToMove == 0 || p.m_Board.m_nMoveNo < 56)
            continue;
        const std::vector<std::pair<int, int>> solved = SolvedMoves(p.m_Board, p.m_nToMove);
        const int sign = p.m_nToMove == BLACK ? 1 : -1;
        int best = -1000, playedValue = 0;
        for (const auto& [square, margin] : solved) {
            best = std::max(best, sign * margin);
            if (square == p.m_nPlayed)
                playedValue = sign * margin;
        }
        EXPECT_EQ(loss, best - playedValue) << "move " << p.m_Board.m_nMoveNo;
        lossesSeen += loss > 0;
        int value = 0;
        ASSERT_TRUE(analysis.ValueAt(k, value)) << k;
        EXPECT_EQ(value, sign * best) << "move " << p.m_Board.m_nMoveNo;
        checked++;
    }
    EXPECT_GE(checked, 4);
    EXPECT_GT(lossesSeen, 0) << "the game holds a mistake in its solved end";
    int final = 99;
    ASSERT_TRUE(analysis.ValueAt(n - 1, final));
    EXPECT_EQ(final, 0) << "32 to 32";
}

// Nine moves to a wipe-out: the last position is worth black's 13 discs.
TEST_F(GameAnalysisTest, AShortGameEndsAtItsMargin) {
    CWatchdog watchdog(60, "the analysis");
    const CGameLine line = LineOf(WIPE_OUT_9);
    CGameAnalysis analysis;
    ASSERT_TRUE(analysis.Start(line, 1, *s_pEngine, m_Queue));
    ASSERT_TRUE(RunToEnd(analysis));
    ASSERT_TRUE(analysis.IsComplete());
    int value = 0;
    ASSERT_TRUE(analysis.ValueAt(9, value));
    EXPECT_EQ(value, 13);
    // Black's a1 wins everything: nothing better was there.
    int loss = -1;
    ASSERT_TRUE(analysis.LossAt(8, loss));
    EXPECT_EQ(loss, 0);
    EXPECT_EQ(analysis.Results()[8].m_nBest, ParseSquare("a1"));
}

// Stopped half way: the positions done keep their results, the rest stay
// undone, reports still on their way are not taken, and the engine is idle
// and back with the game.
TEST_F(GameAnalysisTest, CancelledHalfWayKeepsWhatWasDone) {
    CWatchdog watchdog(120, "the analysis");
    const CGameLine line = LineOf(WHITE_PASSES_AT_18);
    CGameAnalysis analysis;
    ASSERT_TRUE(analysis.Start(line, 3, *s_pEngine, m_Queue));
    while (analysis.Done() < 20)
        ASSERT_TRUE(PumpOne(analysis));
    const int done = analysis.Done();
    const std::vector<SPositionResult> before = analysis.Results();
    analysis.Cancel();
    EXPECT_FALSE(analysis.IsRunning());
    EXPECT_FALSE(analysis.IsComplete());
    EXPECT_EQ(s_pEngine->m_bBusy.load(), 0);
    EXPECT_EQ(s_pEngine->m_hWnd, &m_GameTarget);
    PostedMessage m;
    while (m_Queue.GetMessage(m, 50))
        EXPECT_FALSE(analysis.OnEngineMessage(m.m_nMessage, m.m_wParam, m.m_lParam));
    EXPECT_EQ(analysis.Done(), done);
    EXPECT_LT(done, analysis.Total());
    for (int k = 0; k < analysis.Total(); k++) {
        EXPECT_EQ(analysis.Results()[k].m_bDone, before[k].m_bDone) << k;
        EXPECT_EQ(analysis.Results()[k].m_nLoss, before[k].m_nLoss) << k;
    }
    int loss = 0;
    EXPECT_TRUE(analysis.LossAt(5, loss));
    EXPECT_FALSE(analysis.LossAt(analysis.Total() - 2, loss));
}

// The game starting a search of its own retires the analysis's: the walk
// ends as stopped, keeping what it had, and leaves the game's search alone;
// it can be taken up again afterwards.
TEST_F(GameAnalysisTest, TheGameTakingTheEngineEndsTheWalk) {
    CWatchdog watchdog(120, "the analysis");
    const CGameLine line = LineOf(WHITE_PASSES_AT_18);
    CGameAnalysis analysis;
    ASSERT_TRUE(analysis.Start(line, 3, *s_pEngine, m_Queue));
    while (analysis.Done() < 5)
        ASSERT_TRUE(PumpOne(analysis));
    EXPECT_FALSE(analysis.CheckTakenOver());
    const int done = analysis.Done();
    CRevBoard start;
    start.Init();
    // As the game's controller does: a running search ends before the
    // settings of the next are written.
    s_pEngine->Stop();
    s_pEngine->m_hWnd = &m_GameTarget;
    SEngineRequest request;
    request.m_bAllMoves = 0;
    request.m_pBoard = &start;
    request.m_pMoveLine = nullptr;
    request.m_nColor = BLACK;
    request.m_nLevel = 1;
    request.m_bRandom = 0;
    s_pEngine->Start(request);
    const uint32_t gameSerial = s_pEngine->GetSerial();
    EXPECT_TRUE(analysis.CheckTakenOver());
    EXPECT_FALSE(analysis.IsRunning());
    EXPECT_EQ(analysis.Done(), done);
    EXPECT_TRUE(s_pEngine->IsCurrent(gameSerial)) << "the game's search goes on";
    PostedMessage m;
    ASSERT_TRUE(m_GameTarget.GetMessage(m, 30000));
    EXPECT_FALSE(analysis.OnEngineMessage(m.m_nMessage, m.m_wParam, m.m_lParam));

    // Given the engine back, the walk goes on with the positions left.
    ASSERT_TRUE(analysis.Continue(*s_pEngine, m_Queue));
    EXPECT_EQ(analysis.Done(), done);
    ASSERT_TRUE(RunToEnd(analysis));
    EXPECT_TRUE(analysis.IsComplete());
    EXPECT_FALSE(analysis.Continue(*s_pEngine, m_Queue)) << "nothing left";
}

// A game that went on another way after its analysis keeps the results of
// the positions it still shares; the move now played from the last shared
// position is judged from the values found there.
TEST_F(GameAnalysisTest, ResultsFollowTheSharedPartOfAChangedGame) {
    CWatchdog watchdog(120, "the analysis");
    const std::vector<int> squares = Squares(WHITE_PASSES_AT_18);
    const CGameLine line = LineOf(WHITE_PASSES_AT_18);
    CGameAnalysis analysis;
    ASSERT_TRUE(analysis.Start(line, 2, *s_pEngine, m_Queue));
    ASSERT_TRUE(RunToEnd(analysis));
    constexpr int kAt = 30;
    const SPositionResult at = analysis.Results()[kAt];
    ASSERT_GE(at.m_nBest, 0);
    // The same 30 moves, then the best move and one more.
    std::vector<int> other(squares.begin(), squares.begin() + kAt);
    other.push_back(at.m_nBest);
    CGameLine changed;
    ASSERT_TRUE(changed.FromMoves(other));
    const bool sameMove = at.m_nBest == squares[kAt];
    analysis.Rebase(changed);
    ASSERT_EQ(analysis.Total(), kAt + 2);
    for (int k = 0; k < kAt; k++)
        EXPECT_TRUE(analysis.Results()[k].m_bDone) << k;
    int loss = -1;
    ASSERT_TRUE(analysis.LossAt(kAt, loss));
    EXPECT_EQ(loss, 0) << "the best move loses nothing";
    EXPECT_EQ(analysis.Results()[kAt + 1].m_bDone, sameMove);
}
