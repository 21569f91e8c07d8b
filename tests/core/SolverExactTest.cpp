// The endgame solver against an independent one: exact values of Think equal
// plain minimax on small endgames, win/loss mode agrees on the sign, the bench
// solves agree with a plain alpha-beta solver, the solver's own windows and
// its two processor copies agree, stable discs stay put, and a stop or the
// clock cuts a solve cleanly.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestAccess.h"
#include "PlainSolver.h"
#include "ReferenceSearch.h"
#include "core/BoardText.h"
#include "core/RevBoard.h"
#include "engine/EndSolver.h"
#include "engine/RevBench.h"
#include "engine/RevEngine.h"
#include "eval/EvalKernel.h"

namespace {

// One engine for the whole file: each owns an 8 MB table and measures the
// machine's speed when it is built.
CRevEngine& Engine() {
    static CRevEngine* engine = new CRevEngine;
    return *engine;
}

// Up to n discs of `discs` picked at random, taken out of it.
uint64_t TakeRandomDiscs(std::mt19937& rng, uint64_t& discs, int n) {
    uint64_t taken = 0;
    for (; n > 0 && discs; n--) {
        uint64_t pick = discs;
        for (int skip = static_cast<int>(rng() % __builtin_popcountll(discs)); skip > 0; skip--)
            pick &= pick - 1;
        taken |= pick & -pick;
        discs &= ~(pick & -pick);
    }
    return taken;
}

std::string ToText(const CPlainPosition& p) {
    std::string text(66, '-');
    for (int s = 0; s < 64; s++)
        text[s] = ((p.m_nBlack >> s) & 1) ? 'X' : ((p.m_nWhite >> s) & 1) ? 'O' : '-';
    text[64] = ' ';
    text[65] = p.m_nColor == 1 ? 'X' : 'O';
    return text;
}

// A game of random legal moves (passes included) from the starting position
// until `empties` squares are left, stopped early when the game ends. Answers
// whether the side to move then has a move.
bool RandomPosition(std::mt19937& rng, int empties, CPlainPosition& p) {
    p = CPlainPosition();
    p.m_nBlack = (1ULL << 28) | (1ULL << 35);
    p.m_nWhite = (1ULL << 27) | (1ULL << 36);
    p.m_nColor = 1;
    while (p.Empties() > empties) {
        std::vector<int> moves;
        for (int s = 0; s < 64; s++)
            if (CPlainSolver::Flips(p.Own(), p.Opp(), s))
                moves.push_back(s);
        if (moves.empty()) {
            if (!CPlainSolver::CanMove(p.Opp(), p.Own()))
                return false;
            p.m_nColor = 3 - p.m_nColor;
            continue;
        }
        const int s = moves[rng() % moves.size()];
        const uint64_t f = CPlainSolver::Flips(p.Own(), p.Opp(), s);
        uint64_t own = p.Own() | f | (1ULL << s), opp = p.Opp() & ~f;
        p.m_nBlack = p.m_nColor == 1 ? own : opp;
        p.m_nWhite = p.m_nColor == 1 ? opp : own;
        p.m_nColor = 3 - p.m_nColor;
    }
    return CPlainSolver::CanMove(p.Own(), p.Opp());
}

// The engine's scale: black's point of view, 60 + margin for a black win,
// -60 + margin for a white win, 0 for a draw.
int EngineScale(int marginForMover, int colour) {
    const int diff = colour == 1 ? marginForMover : -marginForMover;
    return diff > 0 ? diff + 60 : diff < 0 ? diff - 60 : 0;
}

struct SRun {
    SBenchResult m_Result;
    std::vector<int> m_nMoveEval;
};

SRun Decide(const CPlainPosition& p, int mode, bool noShortcuts = false) {
    CRevEngine& e = Engine();
    CRevBoard board;
    int colour = 0;
    EXPECT_TRUE(ParsePositionText(ToText(p), board, colour));
    SEngineTestAccess::SetReferenceSearch(e, noShortcuts ? &reference_search::ReferenceSearch
                                                         : nullptr);
    SRun run;
    run.m_Result = CRevBench::Run(e, board, colour, mode);
    SEngineTestAccess::SetReferenceSearch(e, nullptr);
    run.m_nMoveEval.assign(e.m_nMoveEval, e.m_nMoveEval + 64);
    return run;
}

// Seeded random endgames of 2 to 10 empty squares with at least two legal
// moves (an only move is played without a search); about one in four of
// them sees a pass inside the tree.
std::vector<CPlainPosition> SmallEndgames() {
    std::vector<CPlainPosition> out;
    std::mt19937 rng(20261215);
    while (out.size() < 45) {
        CPlainPosition p;
        const int empties = 2 + static_cast<int>(out.size() % 9);
        if (!RandomPosition(rng, empties, p) || p.Empties() != empties)
            continue;
        int moves = 0; // an only move is played without a search
        for (int s = 0; s < 64; s++)
            moves += CPlainSolver::Flips(p.Own(), p.Opp(), s) != 0;
        if (moves >= 2)
            out.push_back(p);
    }
    return out;
}

TEST(SolverExactTest, ExactValueEqualsMinimax) {
    int passes = 0;
    for (const CPlainPosition& p : SmallEndgames()) {
        CPlainSolver plain;
        const int margin = plain.Minimax(p.Own(), p.Opp());
        const SRun run = Decide(p, CRevBench::MODE_EXACT);
        SCOPED_TRACE(ToText(p));
        EXPECT_EQ(run.m_Result.m_nValue, EngineScale(margin, p.m_nColor));

        // The chosen move reaches that value: it is legal and its position,
        // with the other side to move, is worth the same.
        const int mv = run.m_Result.m_nMove;
        ASSERT_GE(mv, 0);
        const uint64_t f = CPlainSolver::Flips(p.Own(), p.Opp(), mv);
        ASSERT_NE(f, 0u);
        const uint64_t own = p.Own() | f | (1ULL << mv), opp = p.Opp() & ~f;
        EXPECT_EQ(-plain.Minimax(opp, own), margin);

        // Every root move's display value is its own exact value, or the mark
        // of a move that did not beat the one before it.
        for (int s = 0; s < 64; s++) {
            const uint64_t g = CPlainSolver::Flips(p.Own(), p.Opp(), s);
            if (!g) {
                EXPECT_EQ(run.m_nMoveEval[s], EVAL_UNKNOWN) << s;
                continue;
            }
            const int child = -plain.Minimax(p.Opp() & ~g, p.Own() | g | (1ULL << s));
            if (run.m_nMoveEval[s] != EVAL_NOT_BETTER) {
                EXPECT_EQ(run.m_nMoveEval[s], EngineScale(child, p.m_nColor)) << s;
            }
        }
        if (!CPlainSolver::CanMove(p.Opp(), p.Own()))
            passes++;
    }
    EXPECT_GT(passes, 0); // the table holds positions where the reply is a pass
}

TEST(SolverExactTest, WinLossAgreesOnTheSign) {
    for (const CPlainPosition& p : SmallEndgames()) {
        CPlainSolver plain;
        const int diff = EngineScale(plain.Minimax(p.Own(), p.Opp()), p.m_nColor);
        const int expected = diff > 0 ? 60 : diff < 0 ? -60 : 0;
        const SRun run = Decide(p, CRevBench::MODE_WIN_LOSS);
        SCOPED_TRACE(ToText(p));
        EXPECT_EQ(run.m_Result.m_nValue, expected);
        // A proven win stops at the first winning move, which does win.
        const int mv = run.m_Result.m_nMove;
        const uint64_t f = CPlainSolver::Flips(p.Own(), p.Opp(), mv);
        ASSERT_NE(f, 0u);
        const int after =
            EngineScale(-plain.Minimax(p.Opp() & ~f, p.Own() | f | (1ULL << mv)), p.m_nColor);
        EXPECT_EQ(after > 0 ? 60 : after < 0 ? -60 : 0, expected);
        EXPECT_EQ(Engine().m_bWinStop,
                  (p.m_nColor == 1 ? expected == 60 : expected == -60) ? 1 : 0);
        EXPECT_EQ(Engine().m_bBlackWin, expected == 60 ? 1 : 0); // a draw sets neither flag
        EXPECT_EQ(Engine().m_bWhiteWin, expected == -60 ? 1 : 0);
        EXPECT_EQ(Engine().m_nLastMode, 1);
    }
}

TEST(SolverExactTest, AllMovesShowTheirOwnValues) {
    const std::vector<CPlainPosition> positions = SmallEndgames();
    for (size_t i = 0; i < positions.size(); i += 5) {
        const CPlainPosition& p = positions[i];
        CRevEngine& e = Engine();
        SEngineRequest request;
        request.m_bAllMoves = 1;
        CRevBoard board;
        int colour = 0;
        ASSERT_TRUE(ParsePositionText(ToText(p), board, colour));
        // As CRevBench::Run asks, with every root move valued.
        request.m_pBoard = &board;
        request.m_nColor = colour;
        request.m_pMoveLine = nullptr;
        request.m_nLevel = 1;
        request.m_bRandom = 0;
        request.m_nBookMode = 0;
        request.m_bStudy = 0;
        request.m_nTimeUsed = -1;
        request.m_bForceWinLoss = 0;
        request.m_bForceExact = 1;
        e.m_nLastMode = 0;
        e.Think(request);
        SCOPED_TRACE(ToText(p));
        CPlainSolver plain;
        for (int s = 0; s < 64; s++) {
            const uint64_t g = CPlainSolver::Flips(p.Own(), p.Opp(), s);
            if (g) {
                EXPECT_EQ(e.m_nMoveEval[s],
                          EngineScale(-plain.Minimax(p.Opp() & ~g, p.Own() | g | (1ULL << s)),
                                      p.m_nColor));
            }
        }
    }
}

// The solver on its own: a table of positions of 2 to 14 empty squares with
// either colour to move and passes inside, then two fixtures: black takes
// white's last disc (black c1 d1, white b1: a1 ends the game 4-0), and white
// with no move passes at the root and loses its last disc (white b1, black
// c1 ... h1: black's a1 ends it 8-0).
std::vector<CPlainPosition> SolverTable() {
    std::vector<CPlainPosition> out;
    std::mt19937 rng(4242);
    while (out.size() < 39) {
        CPlainPosition p;
        const int empties = 2 + static_cast<int>(out.size() % 13);
        RandomPosition(rng, empties, p);
        if (p.Empties() == empties)
            out.push_back(p);
    }
    CPlainPosition wipe;
    wipe.m_nBlack = (1ULL << 2) | (1ULL << 3);
    wipe.m_nWhite = 1ULL << 1;
    wipe.m_nColor = 1;
    out.push_back(wipe);
    CPlainPosition wiped;
    wiped.m_nBlack = 0xFCULL;
    wiped.m_nWhite = 1ULL << 1;
    wiped.m_nColor = 2;
    out.push_back(wiped);
    return out;
}

// 2^12 buckets, 256 KB: enough for these small solves, quick to clear.
constexpr int kSmallTable = 12;

int PlainValue(const CPlainPosition& p) {
    CPlainSolver plain;
    return p.Empties() <= 8 ? plain.Minimax(p.Own(), p.Opp()) : plain.SolveDeep(p.Own(), p.Opp());
}

TEST(SolverExactTest, SolverWindowsAgreeWithPlainSolver) {
    CRevEngine& e = Engine();
    int draws = 0, rootPasses = 0, white = 0;
    const std::vector<CPlainPosition> table = SolverTable();
    EXPECT_EQ(PlainValue(table[table.size() - 2]), 4); // the fixtures are what they say
    EXPECT_EQ(PlainValue(table.back()), -8);
    for (const CPlainPosition& p : table) {
        SCOPED_TRACE(ToText(p));
        const int v = PlainValue(p);
        CEndSolver solver(kSmallTable);
        EXPECT_EQ(solver.Search(e, p.Own(), p.Opp(), -64, 64), v);
        // Null windows on both sides of the value, fail-soft.
        EXPECT_GT(solver.Test(e, p.Own(), p.Opp(), v - 1), v - 1);
        EXPECT_LE(solver.Test(e, p.Own(), p.Opp(), v), v);
        // A narrow window around it, and windows that miss it.
        EXPECT_EQ(solver.Search(e, p.Own(), p.Opp(), v - 2, v + 2), v);
        EXPECT_LE(solver.Search(e, p.Own(), p.Opp(), v + 1, v + 5), v + 1);
        EXPECT_GE(solver.Search(e, p.Own(), p.Opp(), v - 5, v - 1), v - 1);
        // The running count of entries is the one the table holds.
        EXPECT_EQ(solver.GetFillRate(), solver.CountEntries() * 100 / (2 << kSmallTable));
        // Again from a fresh table: the bounds stored above change nothing.
        solver.Clear();
        EXPECT_EQ(solver.CountEntries(), 0);
        EXPECT_EQ(solver.GetFillRate(), 0);
        EXPECT_EQ(solver.Search(e, p.Own(), p.Opp(), -64, 64), v);
        draws += v == 0;
        rootPasses += !CPlainSolver::CanMove(p.Own(), p.Opp());
        white += p.m_nColor == 2;
    }
    EXPECT_GT(draws, 0);
    EXPECT_GT(rootPasses, 0);
    EXPECT_GT(white, 0);
}

// Null windows straight on the nodes without a table (5 and 6 empty squares,
// which have a move order of their own) and on those just above them, for
// many seeded random endgames against the plain solver: a wrong bound there
// seldom shows in the value of a larger solve. Then endgames of 13 to 15
// empty squares, where every kind of node takes part many times over, with
// the full window.
TEST(SolverExactTest, ShallowNodesAndDeeperEndgamesAgreeWithPlainSolver) {
    CRevEngine& e = Engine();
    std::mt19937 rng(20261218);
    // count endgames whose mover has a move, of first, first + 1, ...,
    // first + kinds - 1 empty squares in turn.
    auto endgames = [&rng](int count, int first, int kinds) {
        std::vector<CPlainPosition> out;
        while (static_cast<int>(out.size()) < count) {
            CPlainPosition p;
            const int empties = first + static_cast<int>(out.size()) % kinds;
            if (RandomPosition(rng, empties, p) && p.Empties() == empties)
                out.push_back(p);
        }
        return out;
    };
    CEndSolver solver(kSmallTable);
    CPlainSolver plain;
    for (const CPlainPosition& p : endgames(400, 5, 4)) {
        SCOPED_TRACE(ToText(p));
        const int v = plain.Minimax(p.Own(), p.Opp());
        solver.Clear();
        EXPECT_GT(solver.Test(e, p.Own(), p.Opp(), v - 1), v - 1);
        EXPECT_LE(solver.Test(e, p.Own(), p.Opp(), v), v);
    }
    for (const CPlainPosition& p : endgames(12, 13, 3)) {
        SCOPED_TRACE(ToText(p));
        solver.Clear();
        EXPECT_EQ(solver.Search(e, p.Own(), p.Opp(), -64, 64), plain.SolveDeep(p.Own(), p.Opp()));
    }
}

// Null windows at both ends of the scale, where a side that only has to keep
// one disc is settled early (a corner it can take, a stable disc, a disc that
// no move on the last empty squares can turn) and so is the other side, which
// needs every disc, against the plain solver. The windows at the bottom are the
// loser's (the mover of each case); those at the top the winner's, on the same
// discs with the other side to move. Fixtures, found by the generator below and
// rare in its output: six positions of 9 to 11 empty squares that the mover
// loses to the last disc, and four where the mover, cornerless, can take a
// corner and ends 59 to 61 discs down. Then ten lopsided endgames of 8 to 11
// empty squares from the generator: a random position whose mover keeps one to
// three of its discs, the rest turned to the other side.
TEST(SolverExactTest, NearWipeOutWindowsAgreeWithPlainSolver) {
    struct SCase {
        uint64_t m_nOwn, m_nOpp;
        int m_nValue;
    };
    std::vector<SCase> cases = {
        {0x0000004000010000ULL, 0xf9f2fc3ffffefeffULL, -64},
        {0x0000000002020200ULL, 0xf9fffffffdf9e1c1ULL, -64},
        {0x0000000080000000ULL, 0x253fbf7f7fffffffULL, -64},
        {0x0000000000008000ULL, 0x47bf7f7fff7f6f5fULL, -64},
        {0x0000000000400000ULL, 0x37dfffff7f3f7f1fULL, -64},
        {0x0000040002000002ULL, 0xf9fff9fefcfcfefcULL, -64},
        {0x0040000010000000ULL, 0xff3f7f5f2f3f7e7fULL, -60},
        {0x0000040000010000ULL, 0xfcfafbfcfffefef5ULL, -59},
        {0x0000004000004000ULL, 0xfcfeffbf7f3f3f7fULL, -60},
        {0x0014200000000000ULL, 0x0cc8dffffffffeffULL, -61},
    };
    for (const SCase& c : cases) // the fixtures are what they say
        EXPECT_EQ(CPlainSolver().SolveDeep(c.m_nOwn, c.m_nOpp), c.m_nValue);
    std::mt19937 rng(20261216);
    int kept = 0;
    for (int tries = 0; tries < 10000 && kept < 10; tries++) {
        CPlainPosition p;
        if (!RandomPosition(rng, 8 + tries % 4, p))
            continue;
        uint64_t own = p.Own(), opp = p.Opp();
        const uint64_t keep = TakeRandomDiscs(rng, own, 1 + static_cast<int>(rng() % 3));
        opp |= own;
        own = keep;
        if (!CPlainSolver::CanMove(own, opp))
            continue;
        const int v = CPlainSolver().SolveDeep(own, opp);
        if (v > -40)
            continue;
        kept++;
        cases.push_back({own, opp, v});
    }
    EXPECT_EQ(kept, 10);
    CRevEngine& e = Engine();
    // Each null window from alpha up to alpha + 8, fail-soft, from a fresh table.
    auto checkWindows = [&](uint64_t own, uint64_t opp, int v, int from) {
        SCOPED_TRACE(::testing::Message() << "own " << own << " opp " << opp);
        CEndSolver solver(kSmallTable);
        EXPECT_EQ(solver.Search(e, own, opp, -64, 64), v);
        for (int alpha = from; alpha <= from + 8; alpha++) {
            solver.Clear();
            const int r = solver.Test(e, own, opp, alpha);
            if (v > alpha) {
                EXPECT_GT(r, alpha);
                EXPECT_LE(r, v);
            } else {
                EXPECT_LE(r, alpha);
                EXPECT_GE(r, v);
            }
        }
    };
    int winners = 0, perfect = 0;
    for (const SCase& c : cases) {
        checkWindows(c.m_nOwn, c.m_nOpp, c.m_nValue, -64);
        if (!CPlainSolver::CanMove(c.m_nOpp, c.m_nOwn))
            continue;
        const int w = CPlainSolver().SolveDeep(c.m_nOpp, c.m_nOwn);
        checkWindows(c.m_nOpp, c.m_nOwn, w, 55);
        winners++;
        perfect += w == 64;
    }
    EXPECT_GE(winners, 10);
    EXPECT_GT(perfect, 0); // a full board of one colour among them
}

// A full window over a crushing position looks for a perfect score (a full
// board of one colour) before the lesser scores: lopsided endgames of 12 and
// 13 empty squares, the side with nearly every disc to move, against the
// plain solver; then position 39 of the public endgame set (26 empty squares,
// white to move owns the whole board at the end), where the first moves
// tried fail that score only after long searches and the tests go in rounds.
TEST(SolverExactTest, PerfectScoresAgreeWithPlainSolver) {
    CRevEngine& e = Engine();
    std::mt19937 rng(20261218);
    int kept = 0, perfect = 0;
    for (int tries = 0; tries < 20000 && (kept < 12 || perfect < 3); tries++) {
        CPlainPosition p;
        if (!RandomPosition(rng, 12 + tries % 2, p))
            continue;
        // The loser keeps one or two discs, the winner (to move) the rest.
        uint64_t loser = p.Opp();
        const uint64_t keep = TakeRandomDiscs(rng, loser, 1 + static_cast<int>(rng() % 2));
        const uint64_t winner = p.Own() | loser;
        if (!CPlainSolver::CanMove(winner, keep))
            continue;
        // Crushing (a null window first: cheaper), and past twelve cases
        // perfect ones only.
        const int floor = kept >= 12 ? 63 : 39;
        if (CPlainSolver().Ordered(winner, keep, floor, floor + 1, false) <= floor)
            continue;
        const int v = CPlainSolver().SolveDeep(winner, keep);
        SCOPED_TRACE(::testing::Message() << "own " << winner << " opp " << keep);
        kept++;
        perfect += v == 64;
        CEndSolver solver(kSmallTable);
        EXPECT_EQ(solver.Search(e, winner, keep, -64, 64), v);
        solver.Clear();
        EXPECT_EQ(solver.Search(e, winner, keep, 20, 64), v);
    }
    EXPECT_GE(kept, 12);
    EXPECT_GE(perfect, 3);

    CRevBoard board;
    int colour = 0;
    ASSERT_TRUE(ParsePositionText(
        "O-OOOO--XOXXOX--XOOOXXX-XOOOXX--XOOXOX--XOXXX---X-XX------------ O", board, colour));
    const SBenchResult r = CRevBench::Run(e, board, colour, CRevBench::MODE_EXACT);
    EXPECT_EQ(r.m_nValue, -60 - 64); // white owns all 64 squares
    EXPECT_EQ(e.m_bWhiteWin, 1);
    // The move chosen keeps the perfect score.
    ASSERT_TRUE(board.CanPut(r.m_nMove, colour));
    const uint64_t own = board.Bits(colour), opp = board.Bits(Opponent(colour));
    const uint64_t f = CPlainSolver::Flips(own, opp, r.m_nMove);
    CEndSolver solver(16);
    EXPECT_EQ(-solver.Search(e, opp & ~f, own | f | (1ULL << r.m_nMove), -64, 64), 64);
}

// Both copies of the search (x86-64-v2 and AVX2) visit the same nodes and
// answer the same values; on a processor without AVX2 there is one copy.
TEST(SolverExactTest, BothProcessorCopiesAgree) {
    if (!CEndSolver::HasAvx2())
        GTEST_SKIP() << "this processor runs only the x86-64-v2 copy";
    const CEndSolver::EKernel before = CEndSolver::GetKernel();
    CRevEngine& e = Engine();
    std::vector<CPlainPosition> positions = SolverTable();
    for (const SBenchPosition& position : CRevBench::Positions()) {
        CPlainPosition p;
        if (position.m_bExact && CPlainPosition::Parse(position.m_pText, p) && p.Empties() <= 16)
            positions.push_back(p);
    }
    for (const CPlainPosition& p : positions) {
        SCOPED_TRACE(ToText(p));
        int value[2];
        int64_t nodes[2], leaves[2];
        for (int k = 0; k < 2; k++) {
            CEndSolver::SetKernel(k ? CEndSolver::KERNEL_AVX2 : CEndSolver::KERNEL_V2);
            CEndSolver solver(kSmallTable);
            value[k] = solver.Search(e, p.Own(), p.Opp(), -64, 64);
            nodes[k] = solver.TakeNodes();
            leaves[k] = solver.TakeLeaves();
        }
        EXPECT_EQ(value[0], value[1]);
        EXPECT_EQ(nodes[0], nodes[1]);
        EXPECT_EQ(leaves[0], leaves[1]);
    }
    CEndSolver::SetKernel(before);
}

// The AVX2 copy's flips and legal moves against the board's, on random
// positions of every stage, every square.
TEST(SolverExactTest, ProcessorCopiesTurnTheSameDiscs) {
    if (!CEndSolver::HasAvx2())
        GTEST_SKIP() << "this processor runs only the x86-64-v2 copy";
    std::mt19937 rng(31);
    for (int k = 0; k < 400; k++) {
        CPlainPosition p;
        RandomPosition(rng, 2 + k % 58, p);
        CRevBoard board;
        int colour = 0;
        ASSERT_TRUE(ParsePositionText(ToText(p), board, colour));
        ASSERT_EQ(EndSearchAvx2::LegalMoves(p.Own(), p.Opp()), board.LegalMask(colour));
        ASSERT_EQ(EndSearchV2::LegalMoves(p.Own(), p.Opp()), board.LegalMask(colour));
        for (int s = 0; s < 64; s++) {
            if (((p.Own() | p.Opp()) >> s) & 1)
                continue;
            ASSERT_EQ(EndSearchAvx2::FlipsAt(s, p.Own(), p.Opp()), board.FlipMask(s, colour)) << s;
            ASSERT_EQ(EndSearchV2::FlipsAt(s, p.Own(), p.Opp()), board.FlipMask(s, colour)) << s;
            ASSERT_EQ(EndSearchAvx2::FlipsAt(s, p.Own(), p.Opp()),
                      CPlainSolver::Flips(p.Own(), p.Opp(), s))
                << s;
        }
    }
}

// The evaluations of the replies, from indices that follow the moves, are
// the evaluations of the positions themselves, in both evaluation copies;
// wipe-outs included (replies that take the mover's last discs).
TEST(SolverExactTest, ReplyEvaluationsFollowTheMoves) {
    CRevEngine& e = Engine();
    const CEvalKernel::EKind before = CEvalKernel::GetKind();
    std::mt19937 rng(77);
    int compared = 0;
    for (const CEvalKernel::EKind kind : {CEvalKernel::KIND_V2, CEvalKernel::KIND_PEXT}) {
        CEvalKernel::SetKind(kind);
        for (int k = 0; k < 60; k++) {
            CPlainPosition p;
            RandomPosition(rng, 10 + k % 40, p);
            const uint64_t own = p.Own(), opp = p.Opp();
            alignas(32) int32_t index[kEndIndexWords];
            alignas(32) int32_t child[kEndIndexWords];
            EndSolverIndices(own, opp, index);
            for (int s = 0; s < 64; s++) {
                const uint64_t f = CPlainSolver::Flips(own, opp, s);
                if (!f)
                    continue;
                const uint64_t co = opp & ~f, cp = own | f | (1ULL << s);
                EndSolverMoveIndices(index, child, s, f);
                for (int y = 0; y < 64; y++) {
                    const uint64_t g = CPlainSolver::Flips(co, cp, y);
                    if (!g)
                        continue;
                    const uint64_t b = cp & ~g, w = co | g | (1ULL << y);
                    ASSERT_EQ(EndSolverReplyEval(e, child, y, g, b, w), EndSolverEval(e, b, w))
                        << ToText(p) << " " << s << " " << y;
                    compared++;
                }
            }
        }
    }
    CEvalKernel::SetKind(before);
    EXPECT_GT(compared, 5000);
}

// Sanitizers reserve far more address space than a limit allows.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Short of memory, the solver takes a smaller table and still proves the
// value: an address-space limit a few megabytes above what the process uses.
TEST(SolverExactTest, ShortOfMemoryTheSolverTakesASmallerTable) {
    if (kSanitized)
        GTEST_SKIP() << "an address-space limit does not go with a sanitizer";
    CRevEngine& e = Engine();                   // built before the limit
    const CPlainPosition p = SolverTable()[12]; // 14 empty squares
    const int expected = PlainValue(p);
    std::ifstream status("/proc/self/status");
    std::string line;
    long long kb = 0;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            kb = std::stoll(line.substr(7));
    ASSERT_GT(kb, 0);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(kb + 12 * 1024) * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    CEndSolver solver;
    const int value = solver.Search(e, p.Own(), p.Opp(), -64, 64);
    const int buckets = solver.GetTableBuckets();
    setrlimit(RLIMIT_AS, &old);
    EXPECT_LT(buckets, 1 << CEndSolver::kTableBits);
    EXPECT_GT(buckets, 0);
    EXPECT_EQ(value, expected);
}

// Stable discs are never turned: from random positions, random games to the
// end never take one of them from its owner.
TEST(SolverExactTest, StableDiscsStayPut) {
    std::mt19937 rng(515);
    int stableSeen = 0;
    for (int k = 0; k < 300; k++) {
        CPlainPosition p;
        RandomPosition(rng, 4 + k % 40, p);
        const uint64_t black = CEndSolver::StableDiscs(p.m_nBlack, p.m_nWhite);
        const uint64_t white = CEndSolver::StableDiscs(p.m_nWhite, p.m_nBlack);
        ASSERT_EQ(black & ~p.m_nBlack, 0u);
        ASSERT_EQ(white & ~p.m_nWhite, 0u);
        stableSeen += black != 0 || white != 0;
        for (int game = 0; game < 5; game++) {
            CPlainPosition q = p;
            for (;;) {
                std::vector<int> moves;
                for (int s = 0; s < 64; s++)
                    if (CPlainSolver::Flips(q.Own(), q.Opp(), s))
                        moves.push_back(s);
                if (moves.empty()) {
                    if (!CPlainSolver::CanMove(q.Opp(), q.Own()))
                        break;
                    q.m_nColor = 3 - q.m_nColor;
                    continue;
                }
                const int s = moves[rng() % moves.size()];
                const uint64_t f = CPlainSolver::Flips(q.Own(), q.Opp(), s);
                const uint64_t own = q.Own() | f | (1ULL << s), opp = q.Opp() & ~f;
                q.m_nBlack = q.m_nColor == 1 ? own : opp;
                q.m_nWhite = q.m_nColor == 1 ? opp : own;
                q.m_nColor = 3 - q.m_nColor;
                ASSERT_EQ(q.m_nBlack & black, black) << ToText(p);
                ASSERT_EQ(q.m_nWhite & white, white) << ToText(p);
            }
        }
    }
    EXPECT_GT(stableSeen, 50);
}

// A stop while the solver runs ends Think without a move, and what the cut
// search left in the table does not spoil the next solve.
TEST(SolverExactTest, StopCutsASolveCleanly) {
    CRevEngine& e = Engine();
    const SBenchPosition& position = CRevBench::Positions()[11]; // 19 empty squares
    CRevBoard board;
    int colour = 0;
    ASSERT_TRUE(ParsePositionText(position.m_pText, board, colour));
    const int value = CRevBench::Run(e, board, colour, CRevBench::MODE_EXACT).m_nValue;
    std::thread stopper([&e] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        e.m_Stop.SetEvent();
    });
    const SBenchResult cut = CRevBench::Run(e, board, colour, CRevBench::MODE_EXACT);
    stopper.join();
    EXPECT_EQ(cut.m_nMove, EVAL_NO_MOVE);
    EXPECT_EQ(e.m_nAbort, 1);
    EXPECT_GT(e.m_nNode, 0); // the cut came inside the solver
    // The next solve keeps the table of the cut one and still proves the value.
    e.m_nLastMode = 2;
    SEngineRequest request;
    request.m_bForceExact = 1;
    request.m_pBoard = &board;
    request.m_nColor = colour;
    e.Think(request);
    EXPECT_EQ(e.m_nResult, value);
}

// Under the clock of level 11 a solve that runs out of time answers a legal
// move from the part it finished, unproven, and says so. (On one thread; on
// several, SplitSolveTest.)
TEST(SolverExactTest, ClockCutsASolve) {
    CRevEngine& e = Engine();
    e.m_nSolveThreads = 1;
    const char* text =
        "--OOOO----OOOO---XOXXOOXOOXOOOOX-OOOOOXXXOOXXXXX--X-X----------- X"; // 24 empty
    CRevBoard board;
    int colour = 0;
    ASSERT_TRUE(ParsePositionText(text, board, colour));
    SEngineRequest request;
    request.m_pBoard = &board;
    request.m_nColor = colour;
    request.m_pMoveLine = nullptr;
    request.m_nLevel = 11;
    request.m_bRandom = 0;
    request.m_nBookMode = 0;
    request.m_bStudy = 0;
    request.m_bAllMoves = 0;
    request.m_bForceExact = 1;
    e.m_nLastMode = 0;
    // One second left of the fifteen minutes (the solve takes longer).
    request.m_nTimeUsed = static_cast<int>(CMoveClock::kAllowance - CMoveClock::kReserve) - 1;
    e.m_Watch.Restart();
    const int chosen = e.Think(request);
    e.m_nSolveThreads = 0;
    EXPECT_EQ(e.m_nAbort, 2);
    EXPECT_EQ(e.m_bTimeOut, 1);
    ASSERT_GE(chosen, 0);
    EXPECT_TRUE(board.CanPut(chosen, colour));
    EXPECT_EQ(e.m_nMoveEval[chosen], e.m_nResult);
}

// A level-1 decision of the position after line that plays the best book
// move: no clock, no random option, no solve asked for.
static SEngineRequest BookRequest(CRevBoard& board, int colour, const uint8_t* line) {
    SEngineRequest request;
    request.m_pBoard = &board;
    request.m_nColor = colour;
    request.m_pMoveLine = line;
    request.m_nLevel = 1;
    request.m_nBookMode = 1;
    return request;
}

// A book position: a solve asked for proves it instead of playing the book
// move, and an analysis of every move values every move; an ordinary search
// there plays the book move.
TEST(SolverExactTest, RequestedSolveAndAllMovesLeaveTheBook) {
    // A game of random moves to 14 empty squares, without passes.
    std::mt19937 rng(8);
    CRevBoard board;
    std::vector<uint8_t> line;
    int colour = BLACK;
    for (bool done = false; !done;) {
        board.Init();
        line.clear();
        colour = BLACK;
        while (board.m_nMoveNo < 47) {
            int moves[64];
            const int n = board.ListMoves(moves, colour, -1, -1);
            if (n == 0)
                break;
            const int m = moves[rng() % n];
            board.Put(m, colour);
            line.push_back(static_cast<uint8_t>(m));
            colour = 3 - colour;
        }
        done = board.m_nMoveNo == 47 && board.CountMoves(colour) >= 2;
    }
    std::vector<uint8_t> bookLine = line;
    int moves[64];
    board.ListMoves(moves, colour, -1, -1);
    bookLine.push_back(static_cast<uint8_t>(moves[0]));
    bookLine.push_back(0xFF);
    line.push_back(0xFF);

    CRevEngine e;
    e.m_Book.Add(bookLine.data(), 10);
    e.m_Book.CalcValue();
    auto decide = [&](int forceExact, int allMoves) {
        SEngineRequest request = BookRequest(board, colour, line.data());
        request.m_bAllMoves = allMoves;
        request.m_bForceExact = forceExact;
        e.m_nLastMode = 0;
        const int move = e.Think(request);
        return move;
    };
    EXPECT_EQ(decide(0, 0), moves[0]);
    EXPECT_EQ(e.m_bBookMove, 1);

    decide(1, 0);
    EXPECT_EQ(e.m_bBookMove, 0);
    CPlainSolver plain;
    EXPECT_EQ(e.m_nResult,
              EngineScale(plain.Solve(board.Bits(colour), board.Bits(3 - colour)), colour));

    decide(0, 1);
    EXPECT_EQ(e.m_bBookMove, 0);
    for (int s = 0; s < 64; s++) {
        if (board.CanPut(s, colour)) {
            EXPECT_NE(e.m_nMoveEval[s], EVAL_NOT_IN_BOOK) << s;
            EXPECT_NE(e.m_nMoveEval[s], EVAL_UNKNOWN) << s;
        }
    }
}

// The book's lines run to the end of their games, but once the level's
// solving range has begun the solver decides: level 1 solves exactly from
// move 56 on, so a book move there that the book rates a win by every disc,
// though it is the worst move, is played at move 55 and not at move 56.
TEST(SolverExactTest, TheLevelsSolvingRangeLeavesTheBook) {
    std::mt19937 rng(31);
    CPlainSolver plain;
    CRevEngine e;
    for (int moveNo : {55, 56}) {
        SCOPED_TRACE(moveNo);
        // A game of random moves to moveNo, without passes, whose position
        // has a move worse than the best.
        CRevBoard board;
        std::vector<uint8_t> line;
        int colour = BLACK, worst = -1, worstValue = 0, bestValue = 0;
        while (worst < 0 || worstValue == bestValue) {
            board.Init();
            line.clear();
            colour = BLACK;
            while (board.m_nMoveNo < moveNo) {
                int moves[64];
                const int n = board.ListMoves(moves, colour, -1, -1);
                if (n == 0)
                    break;
                const int m = moves[rng() % n];
                board.Put(m, colour);
                line.push_back(static_cast<uint8_t>(m));
                colour = 3 - colour;
            }
            worst = -1;
            if (board.m_nMoveNo != moveNo || board.CountMoves(colour) < 2)
                continue;
            const uint64_t own = board.Bits(colour), opp = board.Bits(3 - colour);
            bestValue = -65;
            worstValue = 65;
            for (int s = 0; s < 64; s++) {
                const uint64_t f = CPlainSolver::Flips(own, opp, s);
                if (f == 0)
                    continue;
                const int v = -plain.Minimax(opp & ~f, own | f | (1ULL << s));
                bestValue = std::max(bestValue, v);
                if (v < worstValue) {
                    worstValue = v;
                    worst = s;
                }
            }
        }
        std::vector<uint8_t> bookLine = line;
        bookLine.push_back(static_cast<uint8_t>(worst));
        bookLine.push_back(0xFF);
        line.push_back(0xFF);
        e.m_Book.Reset();
        ASSERT_TRUE(e.m_Book.Add(bookLine.data(), colour == BLACK ? 64 : -64));
        e.m_Book.CalcValue();

        const SEngineRequest request = BookRequest(board, colour, line.data());
        e.m_nLastMode = 0;
        const int move = e.Think(request);
        if (moveNo < 56) {
            EXPECT_EQ(e.m_bExact, 0);
            EXPECT_EQ(move, worst);
            EXPECT_EQ(e.m_bBookMove, 1);
            EXPECT_EQ(e.m_nResult, colour == BLACK ? 64 : -64);
        } else {
            EXPECT_EQ(e.m_bExact, 1);
            EXPECT_EQ(e.m_bBookMove, 0);
            ASSERT_TRUE(board.CanPut(move, colour));
            EXPECT_EQ(e.m_nResult, EngineScale(bestValue, colour));
            EXPECT_EQ(e.m_nMoveEval[move], e.m_nResult);
            EXPECT_NE(move, worst);
        }
    }
}

// The bitboard shortcuts of the iterations that order the root moves against
// the plain node-by-node search, the same solver behind both: the same
// moves, values and counters.
TEST(SolverExactTest, ShortcutsChangeNothing) {
    std::mt19937 rng(77);
    std::vector<CPlainPosition> positions = SmallEndgames();
    while (positions.size() < 48) {
        CPlainPosition p;
        if (RandomPosition(rng, 12 + static_cast<int>(positions.size() % 3), p))
            positions.push_back(p);
    }
    for (const CPlainPosition& p : positions) {
        for (int mode : {CRevBench::MODE_EXACT, CRevBench::MODE_WIN_LOSS}) {
            SCOPED_TRACE(ToText(p) + (mode == CRevBench::MODE_EXACT ? " exact" : " win/loss"));
            const SRun fast = Decide(p, mode);
            const int64_t leaf = Engine().m_nLeaf, node = Engine().m_nNode,
                          temp = Engine().m_nTempLeaf;
            const SRun plain = Decide(p, mode, true);
            EXPECT_EQ(fast.m_Result.m_nMove, plain.m_Result.m_nMove);
            EXPECT_EQ(fast.m_Result.m_nValue, plain.m_Result.m_nValue);
            EXPECT_EQ(leaf, Engine().m_nLeaf);
            EXPECT_EQ(node, Engine().m_nNode);
            EXPECT_EQ(temp, Engine().m_nTempLeaf);
            EXPECT_EQ(fast.m_nMoveEval, plain.m_nMoveEval);
        }
    }
}

// The exact solves of the bench with up to 15 empty squares against the plain
// alpha-beta solver (bench/SolverCheck.cpp checks all of them).
TEST(SolverExactTest, BenchSolvesAgreeWithPlainSolver) {
    int checked = 0;
    for (const SBenchPosition& position : CRevBench::Positions()) {
        CPlainPosition p;
        ASSERT_TRUE(CPlainPosition::Parse(position.m_pText, p));
        if (!position.m_bExact || p.Empties() > 15)
            continue;
        SCOPED_TRACE(position.m_pText);
        CPlainSolver plain;
        const int expected = EngineScale(plain.Solve(p.Own(), p.Opp()), p.m_nColor);
        CRevEngine& e = Engine();
        const SBenchResult r = CRevBench::Run(e, position);
        EXPECT_EQ(r.m_nValue, expected);
        EXPECT_EQ(e.m_bBlackWin, expected >= 60 ? 1 : 0);
        EXPECT_EQ(e.m_bWhiteWin, expected <= -60 ? 1 : 0);
        EXPECT_EQ(e.m_nLastMode, 2);
        checked++;
    }
    EXPECT_GE(checked, 4);
}

// The same request twice, the table cleared before each, counts the same.
TEST(SolverExactTest, RepeatedSolveCountsTheSame) {
    const SBenchPosition& position = CRevBench::Positions().back();
    CRevEngine& e = Engine();
    const SBenchResult first = CRevBench::Run(e, position);
    const int64_t leaf = e.m_nLeaf, temp = e.m_nTempLeaf, node = e.m_nNode;
    const SBenchResult second = CRevBench::Run(e, position);
    EXPECT_EQ(first.m_nMove, second.m_nMove);
    EXPECT_EQ(first.m_nValue, second.m_nValue);
    EXPECT_EQ(first.m_nNodes, second.m_nNodes);
    EXPECT_EQ(leaf, e.m_nLeaf);
    EXPECT_EQ(temp, e.m_nTempLeaf);
    EXPECT_EQ(node, e.m_nNode);
    EXPECT_GT(temp, 0);
}

} // namespace
