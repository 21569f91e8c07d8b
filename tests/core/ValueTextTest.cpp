// The values of an analysis as the player reads them: proven results as
// disc margins or as win / loss / draw, the marker codes, plain evaluations,
// and the status text of a finished solve.
#include "game/ValueText.h"

#include "core/RevBoard.h"
#include "engine/RevEngine.h"

#include <gtest/gtest.h>

namespace {

// Checks the texts built from one integer value whose size carries its meaning: beyond 60 either
// way it is a proven margin shifted by 60, below 60 a plain evaluation. A table of cases drives
// the text of a single move, where the win/loss flag picks between a margin and a bare result. Two
// plain tests then cover the numeric form of the same values and the status line, which joins the
// kind of solve, the square and the result.
struct MoveCase {
    const char* m_szName;
    int m_nValue;
    bool m_bWinLoss;
    const char* m_szText;
};

class ValueTextMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ValueTextMoveTest, Move) {
    const MoveCase& c = GetParam();
    EXPECT_EQ(CValueText::Move(c.m_nValue, c.m_bWinLoss), c.m_szText);
}

// The neighbours of 60 matter most: 59 prints bare as an evaluation, while 61 prints as +1 because
// 61 - 60 = 1. The marker codes must be recognised before this arithmetic, whatever the flag.
// GoogleTest needs the generated names to be unique.
INSTANTIATE_TEST_SUITE_P(Values, ValueTextMoveTest,
                         ::testing::Values(MoveCase{"ExactWinBy32", 92, false, "+32"},
                                           MoveCase{"ExactLossBy24", -84, false, "-24"},
                                           MoveCase{"ExactWinBy1", 61, false, "+1"},
                                           MoveCase{"ExactWipeOut", 124, false, "+64"},
                                           MoveCase{"ExactDraw", 0, false, "0"},
                                           MoveCase{"Evaluation", 59, false, "59"},
                                           MoveCase{"NegativeEvaluation", -7, false, "-7"},
                                           MoveCase{"Win", 60, true, "勝"},
                                           MoveCase{"Loss", -60, true, "負"},
                                           MoveCase{"Draw", 0, true, "引分"},
                                           MoveCase{"NotEvaluated", EVAL_UNKNOWN, false, ""},
                                           MoveCase{"Cut", EVAL_NOT_BETTER, true, "Cut"},
                                           MoveCase{"OnlyMove", EVAL_ONLY_MOVE, false, "One"},
                                           MoveCase{"NotInBook", EVAL_NOT_IN_BOOK, false, "Bad"}),
                         [](const auto& info) { return std::string(info.param.m_szName); });

TEST(ValueTextTest, DiscsAreTheMarginOfAProvenResultElseTheEvaluation) {
    EXPECT_EQ(CValueText::Discs(92), 32);
    // The shift goes toward zero on both sides: -68 + 60 = -8.
    EXPECT_EQ(CValueText::Discs(-68), -8);
    EXPECT_EQ(CValueText::Discs(124), 64);
    EXPECT_EQ(CValueText::Discs(60), 0); // a win/loss result: no margin
    EXPECT_EQ(CValueText::Discs(0), 0);
    EXPECT_EQ(CValueText::Discs(59), 59);
    EXPECT_EQ(CValueText::Discs(-7), -7);
}

// The flag selects the leading words. The disc sign stands before a decided result and is left out
// for a draw.
TEST(ValueTextTest, SolvedNamesTheBestMoveAndTheResult) {
    EXPECT_EQ(CValueText::Solved(false, ParseSquare("c3"), 92), "完全読み 最善手:c3 ●+32");
    EXPECT_EQ(CValueText::Solved(false, ParseSquare("h8"), -68), "完全読み 最善手:h8 ●-8");
    EXPECT_EQ(CValueText::Solved(false, ParseSquare("a1"), 0), "完全読み 最善手:a1 0");
    EXPECT_EQ(CValueText::Solved(true, ParseSquare("g7"), 60), "必勝読み 最善手:g7 ●勝");
    EXPECT_EQ(CValueText::Solved(true, ParseSquare("g7"), -60), "必勝読み 最善手:g7 ●負");
    EXPECT_EQ(CValueText::Solved(true, ParseSquare("b2"), 0), "必勝読み 最善手:b2 引分");
    // A marker code carries no result, so the text ends after the square.
    EXPECT_EQ(CValueText::Solved(false, ParseSquare("d3"), EVAL_ONLY_MOVE), "完全読み 最善手:d3");
}

} // namespace
