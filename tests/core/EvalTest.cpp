// The position evaluation: stage weight tables, the terms, the pattern and
// simple sums, the random option and the detailed terms.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "EvalTestBoards.h"
#include "eval/PatternShape.h"
#include "eval/RevEval.h"
#include "eval/StageWeight.h"

namespace {

// ---- stage weight tables ----

#include "eval/FittedWeights.inc"

// Rows 1-20 must all hold one set of values; rows 30, 40, 50 and 59-61 are pinned by literals as
// well. The comparisons are exact, since both sides are the same stored doubles and no arithmetic
// lies between them.
TEST(StageWeightTest, FixedRowsAreExactAndOthersComeFromTheFit) {
    const StageWeightTable& s = StageWeightFitted();
    const SimpleWeightTable& q = SimpleWeightFitted();
    for (int m = 1; m <= 20; m++) {
        EXPECT_EQ(s[m][0], 2.3798);
        EXPECT_EQ(s[m][13], 1.2605);
        EXPECT_EQ(q[m][2], 16.8722);
    }
    EXPECT_EQ(s[30][2], -5.0352);
    EXPECT_EQ(s[40][7], -0.2161);
    EXPECT_EQ(s[50][4], 1.4760);
    for (int m = 59; m <= 61; m++) {
        EXPECT_EQ(s[m][12], -1.0023);
        EXPECT_EQ(q[m][3], 5.2767);
    }
    EXPECT_EQ(q[40][4], 1.4081);
    // Every other row 21-58 is the generated fit of its move number.
    for (int m = 21; m < 59; m++) {
        // Rows 30, 40 and 50 are fixed rows, so the fit does not apply to them; the loop compares
        // the other 35 rows from 21 to 58.
        if (m % 10 == 0)
            continue;
        // Row m of the table is row m - FIT_FIRST_STAGE of the generated array, which does not
        // start at move 0.
        for (int c = 0; c < STAGE_COLUMNS; c++)
            EXPECT_EQ(s[m][c], g_aStageWeightFit[m - FIT_FIRST_STAGE][c]) << m << " " << c;
        for (int c = 0; c < SIMPLE_COLUMNS; c++)
            EXPECT_EQ(q[m][c], g_aSimpleWeightFit[m - FIT_FIRST_STAGE][c]) << m << " " << c;
    }
}

// The second call must change nothing. Each expected value is the larger of the fitted weight and
// its floor, so applying the floors again gives the same numbers.
TEST(StageWeightTest, FloorsRaiseTheFirstColumnsOnceAndSpareRow61) {
    ApplyWeightFloors();
    ApplyWeightFloors();
    const StageWeightTable& fitted = StageWeightFitted();
    const SimpleWeightTable& simple = SimpleWeightFitted();
    for (int m = 1; m <= 60; m++) {
        EXPECT_EQ(g_aStageWeight[m][2], 0.5) << m;
        EXPECT_EQ(g_aStageWeight[m][0], std::max(fitted[m][0], 1.0));
        EXPECT_EQ(g_aStageWeight[m][1], std::max(fitted[m][1], 1.0));
        EXPECT_EQ(g_aStageWeight[m][3], std::max(fitted[m][3], 0.0));
        EXPECT_EQ(g_aStageWeight[m][4], std::max(fitted[m][4], 0.0));
        EXPECT_EQ(g_aSimpleWeight[m][0], std::max(simple[m][0], 1.0));
        EXPECT_EQ(g_aSimpleWeight[m][2], std::max(simple[m][2], 0.5));
        EXPECT_EQ(g_aSimpleWeight[m][4], std::max(simple[m][4], 0.0));
        // From column 5 on the weights keep their sign. A negative one is legal here, and the
        // pattern sum leaves that pattern type out.
        for (int c = 5; c < STAGE_COLUMNS; c++)
            EXPECT_EQ(g_aStageWeight[m][c], fitted[m][c]);
    }
    EXPECT_EQ(g_aStageWeight[20][4], 0.0);  // type 0 weight -0.1427
    EXPECT_EQ(g_aStageWeight[30][0], 1.0);  // corners -2.8374
    EXPECT_EQ(g_aSimpleWeight[59][1], 1.0); // access -0.3968
    EXPECT_EQ(g_aSimpleWeight[20][2], 16.8722);
    // Whole rows are compared: row 61 keeps even values below the floors.
    EXPECT_EQ(g_aStageWeight[61], fitted[61]);
    EXPECT_EQ(g_aSimpleWeight[61], simple[61]);
}

// ---- rounding and terms ----

TEST(EvalRoundTest, HalfAwayFromZero) {
    // Pairs of opposite sign show that halves go away from zero and not always upwards; 59.49 and
    // 1.4999999 lie just below a half and must not be lifted over it.
    const struct {
        double t;
        int expected;
    } cases[] = {{2.5, 3}, {-2.5, -3},  {0.4, 0},         {-0.4, 0},      {0.5, 1}, {-0.5, -1},
                 {0.0, 0}, {59.49, 59}, {-1.5000001, -2}, {1.4999999, 1}, {7.0, 7}, {-7.0, -7}};
    for (const auto& c : cases)
        EXPECT_EQ(CRevEval::RoundHalfAway(c.t), c.expected) << c.t;
}

TEST(EvalTermTest, EdgeAnchors) {
    // Row 1 alone; a1 and h1 also start the runs of columns a and h.
    const struct {
        const char* row1;
        int black, white; // row 1's counts
    } cases[] = {
        {"XXXXXXXX", 8, 0}, // a full edge counts once, not from both ends
        {"-XXXXXXX", 7, 0}, // from the h1 end
        {"XXO----X", 3, 0}, // 2 from a1, 1 from h1
        {"XXXOOOOO", 3, 5}, {"-XOXOXO-", 0, 0}, {"OOOOOOOX", 1, 7},
    };
    for (const auto& c : cases) {
        // The other 56 squares are empty, so columns a and h can add at most one disc each, the
        // corner they share with row 1. For "XXO----X" black gets 3 from the row and 1 from each
        // column, 5 in all.
        CRevBoard board = MakeEvalBoard(std::string(c.row1) + std::string(56, '-'));
        auto columns = [&](char ch) { return (c.row1[0] == ch) + (c.row1[7] == ch); };
        EXPECT_EQ(CRevEval::EdgeAnchors(board, BLACK), c.black + columns('X')) << c.row1;
        EXPECT_EQ(CRevEval::EdgeAnchors(board, WHITE), c.white + columns('O')) << c.row1;
    }
    // A corner disc counts for both its edges; column h is read from h1 to h8.
    CRevBoard corner =
        MakeEvalBoard("-------X|-------X|-------O|--------|--------|--------|--------|-------X");
    EXPECT_EQ(CRevEval::EdgeAnchors(corner, BLACK),
              1 + 2 + 1 + 1); // row1, column h: 2 from h1 + 1 from h8, row8
    // White's only disc, h3, is joined to no corner by white discs, so it counts nothing.
    EXPECT_EQ(CRevEval::EdgeAnchors(corner, WHITE), 0);
}

TEST(EvalTermTest, CornerAccess) {
    // Black can take a1 (over b1), white can take h8 (over g8).
    CRevBoard a =
        MakeEvalBoard("-OX-----|--------|--------|---OX---|---XO---|--------|--------|-----OX-");
    EXPECT_EQ(a.CanPut(0, BLACK), 1);
    EXPECT_EQ(a.CanPut(63, WHITE), 1);
    EXPECT_EQ(CRevEval::CornerAccess(a, BLACK), 1.0);  // 1 - 0.5 = 0.5 becomes 1
    EXPECT_EQ(CRevEval::CornerAccess(a, WHITE), -1.0); // h8 -1, a1 +0.5: -0.5 becomes -1
    // White can take h1 (over g1); black can take a8 (over b8).
    CRevBoard b =
        MakeEvalBoard("-----OX-|--------|--------|---OX---|---XO---|--------|--------|-OX-----");
    EXPECT_EQ(CRevEval::CornerAccess(b, WHITE), -1.0); // -1 + 0.5 = -0.5 becomes -1
    CRevBoard c =
        MakeEvalBoard("-----OX-|--------|--------|---OX---|---XO---|--------|--------|--------");
    // With white to move h1 counts in full, so -1 comes out directly, without a half being widened
    // to a whole.
    EXPECT_EQ(CRevEval::CornerAccess(c, WHITE), -1.0);
    EXPECT_EQ(CRevEval::CornerAccess(c, BLACK), -1.0); // only white can: -0.5 becomes -1
}

TEST(EvalTermTest, CornersXSquaresAndMobility) {
    CRevBoard start;
    start.Init();
    EXPECT_EQ(CRevEval::Corners(start), 0);
    EXPECT_EQ(CRevEval::XSquares(start), 0);
    EXPECT_EQ(CRevEval::Mobility(start), 0);
    EXPECT_EQ(CRevEval::CornerAccess(start, BLACK), 0.0);

    CRevBoard x =
        MakeEvalBoard("--------|-X----O-|--------|---OX---|---XO---|--------|-O------|-------X");
    // A disc beside an empty corner counts against its owner, hence -1 for black's b2 and +1 for
    // each white one.
    EXPECT_EQ(CRevEval::XSquares(x), -1 + 1 + 1); // b2 black, g2 white, b7 white; g7 empty
    EXPECT_EQ(CRevEval::Corners(x), 1);
    CRevBoard taken =
        MakeEvalBoard("O-------|-X------|--------|---OX---|---XO---|--------|--------|--------");
    // Black's b2 no longer counts because a1 is taken, even though the corner belongs to the other
    // side.
    EXPECT_EQ(CRevEval::XSquares(taken), 0);
    EXPECT_EQ(CRevEval::Corners(taken), -1);
    EXPECT_EQ(CRevEval::Mobility(taken), taken.CountMoves(BLACK) - taken.CountMoves(WHITE));
}

// ---- the sums, checked against the formulas written out plainly ----

class EvalSumTest : public ::testing::Test {
  protected:
    // The seed is fixed, so each run sees the same tables and games. The games draw from the same
    // generator after the tables are filled, so changing the number of table draws also changes
    // the positions.
    void SetUp() override {
        ApplyWeightFloors();
        std::mt19937 rng(99);
        for (int t = 0; t < PATTERN_TYPES; t++) {
            CRevPartPerf2& part = perf.m_aPart[t];
            for (int k = 0; k < part.m_nTableSize; k++) {
                // Draws 0-252 become values -126 to 126, and 253-299 mark an entry without a
                // value, about one in six, so that the skipping of such entries is exercised too.
                int r = static_cast<int>(rng() % 300);
                part.m_pValue[k] = static_cast<int8_t>(r >= 253 ? PERF_NO_VALUE : r - 126);
            }
        }
        for (int g = 0; g < 6; g++)
            for (const PlayedPosition& p : RandomGame(rng))
                positions.push_back(p);
    }

    // Corners, access, X-squares, mobility read square by square from the cells.
    struct Plain {
        double corners = 0, access = 0, x = 0, mobility = 0, edge = 0;
    };
    // The side s affects only the access term; the other terms are black minus white whoever is to
    // move.
    static Plain PlainTerms(const CRevBoard& b, int s) {
        // The two arrays run in step: xsq[k] is the diagonal neighbour of corner[k], such as 9
        // (b2) for 0 (a1). Reordering one alone would test an X-square against the wrong corner.
        const int corner[4] = {0, 7, 56, 63}, xsq[4] = {9, 14, 49, 54};
        Plain p;
        for (int k = 0; k < 4; k++) {
            int c = b.m_cCell[corner[k]];
            p.corners += c == BLACK ? 1 : c == WHITE ? -1 : 0;
            if (c == EMPTY)
                p.x += b.m_cCell[xsq[k]] == BLACK ? -1 : b.m_cCell[xsq[k]] == WHITE ? 1 : 0;
            // If both sides can take the same corner, only the mover's claim counts, in full; the
            // opponent's half is added only where the mover cannot play.
            bool blackCan = b.CanPut(corner[k], BLACK), whiteCan = b.CanPut(corner[k], WHITE);
            if (s == BLACK)
                p.access += blackCan ? 1 : whiteCan ? -0.5 : 0;
            else
                p.access += whiteCan ? -1 : blackCan ? 0.5 : 0;
        }
        // Only a total of exactly one half is widened to a whole; 1.5, from two corners against
        // one, stays as it is.
        if (p.access == 0.5)
            p.access = 1;
        if (p.access == -0.5)
            p.access = -1;
        p.mobility = b.CountMoves(BLACK) - b.CountMoves(WHITE);
        // Edges from corner to corner: a1-h1, a8-h8, a1-a8, h1-h8.
        const int edges[4][2] = {{0, 1}, {56, 1}, {0, 8}, {7, 8}};
        for (int c = BLACK; c <= WHITE; c++) {
            int count = 0;
            for (const auto& e : edges) {
                int run = 0;
                while (run < 8 && b.m_cCell[e[0] + run * e[1]] == c)
                    run++;
                // A full edge is already counted, and reading it back from the far end would give
                // 16. Otherwise the first run stopped at a square that also stops the second, so
                // no disc is counted twice: XXO----X gives 2 + 1.
                if (run < 8)
                    for (int k = 7; k >= 0 && b.m_cCell[e[0] + k * e[1]] == c; k--)
                        run++;
                count += run;
            }
            p.edge += c == BLACK ? count : -count;
        }
        return p;
    }
    // Stored values are scaled so that 126 means 5.0 and 63 means 2.5; -127 marks an entry without
    // a value and adds nothing.
    double PlainPart(const CRevBoard& b, int t) const {
        const CRevPartPerf2& part = perf.m_aPart[t];
        double sum = 0;
        for (int i = 0; i < PatternInstanceCount(t); i++) {
            int v = part.m_pValue[part.GetIndex(b, i, 0)];
            if (v != -127)
                sum += v * 5.0 / 126.0;
        }
        return sum;
    }
    // The cast cuts towards zero, so half is added on the side of the sign: -1.5 becomes -2.0 and
    // then -2. Zero takes the second branch, and -0.5 is cut to 0.
    static int Round(double t) {
        return t > 0 ? static_cast<int>(t + 0.5) : static_cast<int>(t - 0.5);
    }

    CRevPerfSet2 perf;
    std::vector<PlayedPosition> positions;
};

TEST_F(EvalSumTest, PatternAndSimpleSumsFollowTheFormulas) {
    for (const PlayedPosition& pp : positions) {
        const CRevBoard& b = pp.board;
        // Each position is scored for both sides to move, whichever side really is, because the
        // access term depends on it.
        for (int s = BLACK; s <= WHITE; s++) {
            Plain p = PlainTerms(b, s);
            const auto& w = g_aStageWeight[b.m_nMoveNo];
            double patterns = 0;
            for (int t = 0; t < PATTERN_TYPES; t++)
                if (w[4 + t] > 0)
                    patterns += w[4 + t] * PlainPart(b, t);
            double f = w[1] * p.access + w[0] * p.corners;
            // The brackets fix the order of the additions. Doubles added in another order can
            // differ in the last bits, which could tip a total near a half to the other integer.
            double total = (w[3] * p.mobility + (w[2] * p.x + f)) + patterns;
            int expected = b.m_nBlack == 0 ? -60 : b.m_nWhite == 0 ? 60 : Round(total);
            ASSERT_EQ(CRevEval::EvalPattern(perf, b, s), expected) << "move " << b.m_nMoveNo;

            const auto& q = g_aSimpleWeight[b.m_nMoveNo];
            double g = q[1] * p.access + q[0] * p.corners;
            // Columns 0-3 mean the same as in the stage table, but column 4 is the edge weight
            // here and the first pattern type's weight there.
            double simple = (q[4] * p.edge + (q[2] * p.x + g)) + q[3] * p.mobility;
            int expectedSimple = b.m_nBlack == 0 ? -60 : b.m_nWhite == 0 ? 60 : Round(simple);
            ASSERT_EQ(CRevEval::EvalSimple(b, s), expectedSimple) << "move " << b.m_nMoveNo;

            int e = CRevEval::Evaluate(perf, b, s, false, false, false);
            EXPECT_EQ(e, std::clamp(expected, -59, 59));
            // Either of the first two flags alone switches Evaluate from the pattern sum to the
            // simple sum. Both results are held within -59 to 59, so the 60 of a wiped-out side
            // comes back as 59.
            EXPECT_EQ(CRevEval::Evaluate(perf, b, s, true, false, false),
                      std::clamp(expectedSimple, -59, 59));
            EXPECT_EQ(CRevEval::Evaluate(perf, b, s, false, true, false),
                      std::clamp(expectedSimple, -59, 59));
        }
    }
}

TEST_F(EvalSumTest, DetailTermsAddUpToTheScore) {
    int compared = 0;
    for (const PlayedPosition& pp : positions) {
        const CRevBoard& b = pp.board;
        const auto& w = g_aStageWeight[b.m_nMoveNo];
        // Four board terms and ten pattern types fill slots 0-13, and the end mark takes the last
        // one.
        double terms[15];
        int total = CRevEval::EvalDetail(perf, b, pp.side, terms, 0);
        EXPECT_EQ(terms[14], EVAL_TERM_END);
        Plain p = PlainTerms(b, pp.side);
        EXPECT_EQ(terms[0], p.corners);
        EXPECT_EQ(terms[1], p.access);
        EXPECT_EQ(terms[2], p.x);
        EXPECT_EQ(terms[3], p.mobility);
        double sum = 0;
        for (int i = 0; i < 14; i++) {
            if (i >= 4) {
                EXPECT_NEAR(terms[i], PlainPart(b, i - 4), 1e-12);
            }
            // The terms come back unweighted. Every weight is applied here, negative ones
            // included, whereas EvalPattern leaves out pattern types whose weight is not positive.
            sum += w[i] * terms[i];
        }
        EXPECT_NEAR(total, sum, 0.5 + 1e-9);
        EXPECT_EQ(total, Round(sum));
        // Where every pattern weight counts and both sides have discs, the
        // detail is the search's evaluation.
        bool allPositive = true;
        // Type 0 can be left out of the check: its weight is floored at 0, and a weight of 0 adds
        // nothing whether the type is skipped or not.
        for (int t = 1; t < PATTERN_TYPES; t++)
            allPositive = allPositive && w[4 + t] > 0;
        // Totals of 60 and beyond are left out because Evaluate would clamp them, while the detail
        // does not.
        if (allPositive && b.m_nBlack > 0 && b.m_nWhite > 0 && std::abs(total) < 60) {
            EXPECT_EQ(total, CRevEval::Evaluate(perf, b, pp.side, false, false, false));
            compared++;
        }

        double simpleTerms[15];
        int simple = CRevEval::EvalDetail(perf, b, pp.side, simpleTerms, 1);
        EXPECT_EQ(simpleTerms[4], p.edge);
        EXPECT_EQ(simpleTerms[5], EVAL_TERM_END);
        // With one side gone EvalSimple answers a flat 60 or -60, but the detail still adds up its
        // terms, so the two need not agree.
        if (b.m_nBlack > 0 && b.m_nWhite > 0) {
            EXPECT_EQ(simple, CRevEval::EvalSimple(b, pp.side));
        }
    }
    // Guards against the comparison above being skipped for nearly every position and passing
    // without testing anything.
    EXPECT_GT(compared, 50);
}

TEST_F(EvalSumTest, EmptyTablesAndMissingSides) {
    CRevPerfSet2 empty;
    CRevBoard start;
    start.Init();
    // The opening's corner, access, X-square and mobility terms are all 0, so a score of 0 shows
    // that tables without values add nothing.
    EXPECT_EQ(CRevEval::EvalPattern(empty, start, BLACK), 0);
    EXPECT_EQ(CRevEval::Evaluate(empty, start, BLACK, false, false, false), 0);

    CRevBoard noWhite = MakeEvalBoard("XXXX----" + std::string(56, '-'));
    EXPECT_EQ(CRevEval::EvalPattern(perf, noWhite, BLACK), 60);
    EXPECT_EQ(CRevEval::EvalSimple(noWhite, WHITE), 60);
    EXPECT_EQ(CRevEval::Evaluate(perf, noWhite, BLACK, false, false, false), 59);
    CRevBoard noBlack = MakeEvalBoard("OOOO----" + std::string(56, '-'));
    EXPECT_EQ(CRevEval::EvalPattern(perf, noBlack, BLACK), -60);
    EXPECT_EQ(CRevEval::Evaluate(perf, noBlack, WHITE, true, false, false), -59);
    // The detail has no shortcut: it still adds up the terms.
    double terms[15];
    int detail = CRevEval::EvalDetail(empty, noWhite, BLACK, terms, 0);
    EXPECT_EQ(terms[0], 1);
    EXPECT_NE(detail, 60);
}

// The random option: two draws before move 19, none from move 19 on.
TEST_F(EvalSumTest, RandomOptionDrawsTwiceEarlyAndNeverLate) {
    int checked = 0;
    for (const PlayedPosition& pp : positions) {
        const CRevBoard& b = pp.board;
        int e = CRevEval::EvalPattern(perf, b, pp.side);
        // Each position gets its own seed, so both signs and many offsets occur across the games.
        uint32_t state = 12345u + static_cast<uint32_t>(checked) * 7919u;
        SetRandomState(state);
        int r1 = NextRandom();
        int r2 = NextRandom();
        uint32_t after = GetRandomState();
        // The state is put back after the two reference draws, so that Evaluate draws the same r1
        // and r2.
        SetRandomState(state);
        int got = CRevEval::Evaluate(perf, b, pp.side, false, false, true);
        int m = b.m_nMoveNo;
        int expected = e;
        if (m < 19) {
            // The share of the score open to chance falls with each move, from about 0.76 at move
            // 1 to about 0.04 at move 18.
            double x = (19 - m) * 0.8 / 19;
            int d = static_cast<int>(e * x);
            if (d == 0)
                d = 1;
            // The offset is at most |d| - 1, and the sign comes from the first draw. With e = -20
            // at move 10, d is -7 and the result lies between -26 and -14. A d of 0 was raised to
            // 1, which avoids a division by zero and leaves the score unchanged.
            expected = e + (r1 % 2 ? -1 : 1) * (r2 % std::abs(d));
            // Both numbers are drawn even when d is 1 and the offset can only be 0.
            EXPECT_EQ(GetRandomState(), after);
            EXPECT_LT(std::abs(expected - e), std::max(1.0, std::abs(e) * x) + 1e-9);
        } else {
            EXPECT_EQ(GetRandomState(), state);
        }
        // The clamp comes last, after the offset has been added to the unclamped pattern score.
        EXPECT_EQ(got, std::clamp(expected, -59, 59)) << "move " << m;
        checked++;
    }
    // The worked case: move 1, e = 10 gives d = 7 and a score of 4 ... 16.
    int d = static_cast<int>(10 * ((19 - 1) * 0.8 / 19));
    // 10 * 0.758 is about 7.58, and the cast cuts it to 7, which allows offsets of 0 to 6 either
    // way.
    EXPECT_EQ(d, 7);
}

} // namespace
