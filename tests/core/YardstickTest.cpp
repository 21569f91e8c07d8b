// The yardstick: reading valued positions (good lines and damaged ones), the
// tallies by stage of a set of choices, the engine's choices scored against
// exact values, the same figures on one job and on two, and the command on a
// small file with a junk line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "PlainSolver.h"
#include "core/RevBoard.h"
#include "training/ValuedPositions.h"
#include "training/Yardstick.h"

#include "TestSupport.h"

using namespace test_support;

namespace {

// Three positions of the outside engine's games, moves 12, 25 and 36.
const char kMove12[] = "------------------X-X------XXO----OXXO----OOXO-----OX----------- O 12 "
                       "f3:-3 d2:-6 f8:-7 f7:-9 d8:-9 d3:-10 c4:-13 f2:-16 b2:-27";
// The number after the side follows from the discs: 28 on the board, less the 4 at the start, plus
// 1 for the move to come, gives 25. Values stand best first, so the loss of b8 is -7 - (-25) = 18.
const char kMove25[] = "----X-------XX---O-XXXX--OXXXX---OOOXXX---OOOX----OOO-----O--O-- X 25 "
                       "a5:-7 f7:-10 a4:-11 a6:-11 d8:-11 b6:-14 a2:-16 b7:-16 e8:-16 b8:-25";
const char kMove36[] = "--OO-X----OOOX--OOOXXO-OOOXXXOO-OXOXXXO-OOXXXXX-O-XXX----------- O 36 "
                       "f7:-14 f8:-15 b7:-20 h7:-20 c8:-20 b8:-21 g2:-24 e8:-26 h6:-28 d8:-28 "
                       "g7:-30 g1:-32";
// The board of kMove12 alone, so that the rows below can put a wrong side, number or move list
// behind a good board.
const char kCells12[] = "------------------X-X------XXO----OXXO----OOXO-----OX-----------";

// ---- one line ----

struct SLineRow {
    const char* m_pName;
    std::string m_strLine;
    bool m_bOk;
    int m_nMoves;          // moves read when ok
    int m_nBest;           // best value when ok
    const char* m_pReason; // text the error holds otherwise
};

class ValuedLine : public ::testing::TestWithParam<SLineRow> {};

TEST_P(ValuedLine, Parse) {
    const SLineRow& row = GetParam();
    SValuedPosition position;
    // No accepted line can give -7, since the number has to agree with the disc count; finding it
    // again proves that nothing was written.
    position.m_nMoveNo = -7;
    std::string error;
    // An assertion rather than an expectation, because the checks below depend on which way the
    // parse went.
    ASSERT_EQ(CValuedPositions::ParseLine(row.m_strLine, position, error), row.m_bOk) << error;
    if (!row.m_bOk) {
        EXPECT_NE(error.find(row.m_pReason), std::string::npos) << error;
        EXPECT_EQ(position.m_nMoveNo, -7) << "a rejected line leaves the position alone";
        // The move count and best value of a rejected row are only fillers and must not be
        // compared.
        return;
    }
    EXPECT_EQ(static_cast<int>(position.m_Moves.size()), row.m_nMoves);
    EXPECT_EQ(position.BestValue(), row.m_nBest);
}

// Ends in a space so that a row can append its moves directly; used alone, it is a line with no
// moves.
const std::string k12 = std::string(kCells12) + " O 12 ";

// Each bad row breaks one rule and expects the words of that rule's message, so a line refused for
// another reason fails too. "Twice" lists 1 before 0 to keep the order valid, and mixes f3 with F3
// to show that case does not make a new square. "ShortBoard" drops the first cell, leaving 63. Of
// the two illegal moves, c3 is occupied while a1 is empty but turns no disc. Equal values are in
// order, and 65 is one more than the board has discs.
INSTANTIATE_TEST_SUITE_P(
    Lines, ValuedLine,
    ::testing::Values(
        SLineRow{"Whole", kMove12, true, 9, -3, ""},
        SLineRow{"CapitalMovesAndTabs", k12 + "F3:4\tD2:-6  ", true, 2, 4, ""},
        SLineRow{"ValuesEqual", k12 + "f3:0 d2:0", true, 2, 0, ""},
        SLineRow{"NoMoves", k12, false, 0, 0, "no move"},
        SLineRow{"TooFewWords", std::string(kCells12) + " O", false, 0, 0, "expected"},
        SLineRow{"ShortBoard", std::string(kCells12).substr(1) + " O 12 f3:1", false, 0, 0,
                 "64 cells"},
        SLineRow{"BadSide", std::string(kCells12) + " Z 12 f3:1", false, 0, 0, "side to move"},
        SLineRow{"WrongMoveNumber", std::string(kCells12) + " O 13 f3:1", false, 0, 0,
                 "discs make it 12"},
        SLineRow{"MoveNumberText", std::string(kCells12) + " O twelve f3:1", false, 0, 0,
                 "move number"},
        SLineRow{"NotASquare", k12 + "z9:1", false, 0, 0, "not a move"},
        SLineRow{"NoColon", k12 + "f3", false, 0, 0, "not a move"},
        SLineRow{"LongSquare", k12 + "f33:1", false, 0, 0, "not a move"},
        SLineRow{"ValueText", k12 + "f3:x", false, 0, 0, "whole number"},
        SLineRow{"ValueEmpty", k12 + "f3:", false, 0, 0, "whole number"},
        SLineRow{"ValuePlus", k12 + "f3:+2", false, 0, 0, "whole number"},
        SLineRow{"ValueTooLarge", k12 + "f3:65", false, 0, 0, "whole number"},
        SLineRow{"ValueHuge", k12 + "f3:99999999999", false, 0, 0, "whole number"},
        SLineRow{"OccupiedSquare", k12 + "c3:1", false, 0, 0, "not a legal move"},
        SLineRow{"NoFlip", k12 + "a1:1", false, 0, 0, "not a legal move"},
        SLineRow{"Twice", k12 + "f3:1 F3:0", false, 0, 0, "twice"},
        SLineRow{"NotBestFirst", k12 + "d2:-6 f3:-3", false, 0, 0, "best first"}),
    [](const ::testing::TestParamInfo<SLineRow>& info) { return info.param.m_pName; });

// ---- a file ----

// Junk lines are skipped with their line numbers; blank and '#' lines are not
// positions; the good ones keep their line numbers.
TEST(ValuedPositions, SkipsDamagedLinesByNumber) {
    const std::string text = std::string("# valued positions\n") + kMove12 + "\n\njunk\n" +
                             kMove25 + "\r\n" + std::string(kMove36).substr(0, 50) + "\n" + kMove36;
    CValuedPositions file;
    file.ReadText(text, "t.txt");
    ASSERT_EQ(file.m_Positions.size(), 3u);
    EXPECT_EQ(file.m_Positions[0].m_nLine, 2);
    EXPECT_EQ(file.m_Positions[1].m_nLine, 5);
    EXPECT_EQ(file.m_Positions[2].m_nLine, 7);
    EXPECT_EQ(file.m_Positions[1].m_nColour, BLACK);
    ASSERT_EQ(file.m_Problems.size(), 2u);
    // A search backwards from position 0 can only match at the start, so this tests the prefix of
    // the message.
    EXPECT_EQ(file.m_Problems[0].rfind("t.txt:4: ", 0), 0u) << file.m_Problems[0];
    EXPECT_EQ(file.m_Problems[1].rfind("t.txt:6: ", 0), 0u) << file.m_Problems[1];

    std::string error;
    // A file that cannot be opened fails the whole read, whereas a damaged line only adds to
    // m_Problems.
    EXPECT_FALSE(CValuedPositions().Read(::testing::TempDir() + "no-such-file.txt", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// ---- tallies ----

TEST(Yardstick, TalliesByStage) {
    CValuedPositions file;
    // Moves 12, 25, 36, 25 and 12, in that order. The stages are therefore not contiguous in the
    // input, and each position must be sorted into its stage by move number.
    file.ReadText(std::string(kMove12) + "\n" + kMove25 + "\n" + kMove36 + "\n" + kMove25 + "\n" +
                      kMove12 + "\n",
                  "t");
    ASSERT_EQ(file.m_Positions.size(), 5u);
    // Only the square is filled in; Score works out the loss from the position at the same index.
    auto at = [](const char* name) {
        SYardstickChoice choice;
        choice.m_nSquare = ParseSquare(name);
        return choice;
    };
    // Losses 3 (d2), 0 (a5), 1 (f8), 18 (b8); a1 is not listed.
    const std::vector<SYardstickChoice> choices = {at("d2"), at("a5"), at("f8"), at("b8"),
                                                   at("a1")};
    SYardstickReport report;
    CYardstick::Score(file.m_Positions, choices, report);

    ASSERT_EQ(report.m_Stages.size(), static_cast<size_t>(CYardstick::kStageCount));
    // Rows run from the earliest stage. The second holds both move 25 positions: losses 0 and 18
    // give a mean of 9, and one best move in two gives 0.5. The first counts one position, not
    // two, because the unlisted a1 is left out. The last is empty, and its averages must come out
    // as 0 rather than a division by zero.
    struct {
        int positions;
        double mean, best;
    } const expected[CYardstick::kStageCount] = {
        {1, 3.0, 0.0}, {2, 9.0, 0.5}, {1, 1.0, 0.0}, {0, 0.0, 0.0}};
    for (int s = 0; s < CYardstick::kStageCount; s++) {
        SCOPED_TRACE("stage " + std::to_string(s));
        EXPECT_EQ(report.m_Stages[s].m_nPositions, expected[s].positions);
        EXPECT_DOUBLE_EQ(report.m_Stages[s].MeanLoss(), expected[s].mean);
        EXPECT_DOUBLE_EQ(report.m_Stages[s].BestShare(), expected[s].best);
    }
    // Losses 0 and 18: standard deviation 18 / sqrt 2, standard error 9.
    EXPECT_NEAR(report.m_Stages[1].LossMargin(), 1.96 * 9, 1e-9);
    // One loss alone has no spread to estimate, so the margin is 0.
    EXPECT_EQ(report.m_Stages[0].LossMargin(), 0.0);
    EXPECT_EQ(report.m_Stages[1].m_nLowMove, 25);
    EXPECT_EQ(report.m_Stages[1].m_nHighMove, 25);
    // Four of the five choices count. Their losses add up to 3 + 0 + 1 + 18 = 22, and only a5 is a
    // best move, hence a share of 0.25.
    EXPECT_EQ(report.m_All.m_nPositions, 4);
    EXPECT_DOUBLE_EQ(report.m_All.MeanLoss(), 22.0 / 4);
    EXPECT_DOUBLE_EQ(report.m_All.BestShare(), 0.25);
    EXPECT_EQ(report.m_All.m_nLowMove, 12);
    EXPECT_EQ(report.m_All.m_nHighMove, 36);
    EXPECT_EQ(report.m_Choices[2].m_nLoss, 1);
    // An unlisted move keeps its place in m_Choices with a loss of -1, so the indexes still match
    // the positions; the error names its line and square.
    EXPECT_EQ(report.m_Choices[4].m_nLoss, -1);
    ASSERT_EQ(report.m_Errors.size(), 1u);
    EXPECT_NE(report.m_Errors[0].find("line 5"), std::string::npos) << report.m_Errors[0];
    EXPECT_NE(report.m_Errors[0].find("a1"), std::string::npos) << report.m_Errors[0];
}

struct SLevelsRow {
    const char* m_pText;
    std::vector<int> m_Levels; // empty: rejected
};

TEST(Yardstick, ParseLevels) {
    // Levels run from 1 to 11, so 0 and 12 mark both ends. Ranges must rise, and empty items are
    // refused. In "1-3,8,2" the 2 is already covered by the range and appears once in the result.
    const SLevelsRow rows[] = {
        {"7", {7}},           {"1-4", {1, 2, 3, 4}},
        {"5,7,9", {5, 7, 9}}, {"1-3,8,2", {1, 2, 3, 8}},
        {"11", {11}},         {"0", {}},
        {"12", {}},           {"4-2", {}},
        {"1,,2", {}},         {"", {}},
        {"1-", {}},           {"x", {}},
    };
    for (const SLevelsRow& row : rows) {
        // Starts with a value no row expects, so a parser that appended instead of replacing would
        // give 99, 7 for "7" and fail.
        std::vector<int> levels = {99};
        std::string error;
        const bool ok = CYardstick::ParseLevels(row.m_pText, levels, error);
        EXPECT_EQ(ok, !row.m_Levels.empty()) << row.m_pText;
        if (ok)
            EXPECT_EQ(levels, row.m_Levels) << row.m_pText;
        else
            EXPECT_FALSE(error.empty()) << row.m_pText;
    }
    // Seconds a move take the same lists.
    std::vector<double> seconds;
    EXPECT_TRUE(CYardstick::ParseSeconds("0.5,1,10", seconds));
    EXPECT_EQ(seconds, (std::vector<double>{0.5, 1, 10}));
    // Zero, a unit behind the number and a time as long as 4000 are refused, as are the empty
    // items refused for levels.
    for (const char* bad : {"", "0", "1,,2", "1s", "4000"})
        EXPECT_FALSE(CYardstick::ParseSeconds(bad, seconds)) << bad;
}

// ---- the engine's choices ----

// Endgames of five empty squares, their moves valued here by the plain
// solver: level 1 solves them exactly, so every choice must have loss 0.
// The values differ from move to move, so a wrong square or a wrong
// subtraction shows.
TEST(Yardstick, ExactChoicesLoseNothing) {
    const char* const boards[] = {
        "OOOOOOO-OXXXXXXXOOXOOXOXOOXXOXOXOOXXXOOXOOOXOOOXO-XOOOX--XOOOX-X O",
        "-XXXXXXOOXOOOXXXOXOOOOOOOXOOOOXOOXOOOOOOOOOOOOOOOOOXXXXOOOO--X-- O",
        "XXXXXXXXOXOOXX--OOXXOXXXO-XOOOOX-XXOXXOXXXOXXOXXOOXXXXXXOOOOOO-O O",
    };
    std::string text;
    for (const char* board : boards) {
        CPlainPosition plain;
        ASSERT_TRUE(CPlainPosition::Parse(board, plain));
        // Both sets are seen from the side to move, as the solver expects them.
        const uint64_t own = plain.Own(), opp = plain.Opp();
        std::vector<std::pair<int, int>> moves; // value, square
        CPlainSolver solver;
        // A square that turns nothing is not a legal move and is skipped. After a move the sides
        // swap: the opponent, less the turned discs, becomes the side to move, and the mover gains
        // those discs and the new one. The solver answers for that opponent, so the sign is turned
        // back.
        for (int s = 0; s < 64; s++)
            if (const uint64_t f = CPlainSolver::Flips(own, opp, s))
                moves.push_back({-solver.Solve(opp & ~f, own | f | (1ULL << s)), s});
        // Sorting through reverse iterators puts the highest value first, the order the line
        // parser insists on.
        std::sort(moves.rbegin(), moves.rend());
        // At least one move must be worse than the best; if all were equal, any choice would have
        // loss 0 and the test would prove nothing.
        ASSERT_GT(moves.front().first, moves.back().first) << board;
        // Five empty squares leave 59 discs, and 59 - 4 + 1 = 56; any other number would be
        // rejected by the parser.
        text += std::string(board) + " 56";
        for (const auto& [value, square] : moves)
            text += " " + SquareName(square) + ":" + std::to_string(value);
        text += "\n";
    }
    CValuedPositions file;
    file.ReadText(text, "endgames");
    // The message is built only when the check fails, so front() is not called on an empty list.
    ASSERT_TRUE(file.m_Problems.empty()) << file.m_Problems.front();
    ASSERT_EQ(file.m_Positions.size(), 3u);

    CYardstick yardstick;
    std::string error;
    // Prepare comes before Run and takes the number of jobs; Run takes the level.
    ASSERT_TRUE(yardstick.Prepare(1, "", error)) << error;
    const SYardstickReport report = yardstick.Run(file.m_Positions, 1);
    EXPECT_TRUE(report.m_Errors.empty());
    EXPECT_EQ(report.m_All.m_nPositions, 3);
    // Besides the sum being 0, every choice has to be counted as a best move, so an unscored
    // position cannot pass as a perfect one.
    EXPECT_EQ(report.m_All.m_nBest, 3);
    EXPECT_EQ(report.m_All.m_nLossSum, 0);
}

// Midgame choices at level 3: each is a listed move scored by its own loss,
// and one job and two make the same choices (fresh tables, the same keys).
TEST(Yardstick, SameChoicesOnOneJobAndTwo) {
    CValuedPositions file;
    // The move 36 position stands first and last with two others between, so the final decision is
    // made after the tables could have been filled by earlier ones.
    file.ReadText(std::string(kMove36) + "\n" + kMove12 + "\n" + kMove25 + "\n" + kMove36 + "\n",
                  "t");
    ASSERT_EQ(file.m_Positions.size(), 4u);
    std::string error;
    CYardstick one, two;
    ASSERT_TRUE(one.Prepare(1, "", error)) << error;
    ASSERT_TRUE(two.Prepare(2, "", error)) << error;
    const SYardstickReport a = one.Run(file.m_Positions, 3);
    const SYardstickReport b = two.Run(file.m_Positions, 3);
    // Both sizes are checked first because the loop indexes the two reports side by side; choices
    // must keep the order of the positions whichever job made them.
    ASSERT_EQ(a.m_Choices.size(), 4u);
    ASSERT_EQ(b.m_Choices.size(), 4u);
    for (size_t i = 0; i < a.m_Choices.size(); i++) {
        SCOPED_TRACE("position " + std::to_string(i));
        const SValuedPosition& position = file.m_Positions[i];
        EXPECT_EQ(a.m_Choices[i].m_nSquare, b.m_Choices[i].m_nSquare);
        // Legality is asserted before the loss is compared, since the loss of an unlisted square
        // would say nothing about the choice.
        ASSERT_TRUE(position.m_Board.CanPut(a.m_Choices[i].m_nSquare, position.m_nColour));
        EXPECT_EQ(a.m_Choices[i].m_nLoss, position.LossOf(a.m_Choices[i].m_nSquare));
    }
    // The first and last positions are one: the table left by the first
    // decision does not change the last.
    EXPECT_EQ(a.m_Choices[0].m_nSquare, a.m_Choices[3].m_nSquare);
    EXPECT_EQ(a.m_All.m_nLossSum, b.m_All.m_nLossSum);
    EXPECT_EQ(a.m_All.m_nPositions, 4);
}

// ---- the command ----

TEST(YardstickCommand, SkipsJunkAndReportsTheTable) {
    const std::string dir = MakeTempDir("yardstick");
    ASSERT_FALSE(dir.empty());
    // Four good positions around one junk line. The limit of 3 below must leave the last one out,
    // and the junk must not use up a place.
    WriteBytes(dir + "v.txt", std::string(kMove12) + "\nnot a position\n" + kMove25 + "\n" +
                                  kMove36 + "\n" + kMove25 + "\n");
    std::string out;
    // A damaged line is reported but does not fail the command: the exit code stays 0.
    EXPECT_EQ(RunCli("yardstick --level 1,2 --jobs 2 --limit 3 --file " + dir + "v.txt", out), 0)
        << out;
    EXPECT_NE(out.find("v.txt:2: "), std::string::npos) << out;
    EXPECT_NE(out.find("3 positions"), std::string::npos) << out;
    EXPECT_NE(out.find("level 2:"), std::string::npos) << out;
    // The range of move numbers in the first stage, where the only position is at move 12, so low
    // and high are equal.
    EXPECT_NE(out.find("12-12"), std::string::npos) << out;

    std::string missing;
    // The exit codes tell two failures apart: 1 for a file that cannot be read, 2 for a bad
    // argument. The second run uses the existing file, so only the level 0 in "0-3" can be the
    // cause.
    EXPECT_EQ(RunCli("yardstick --level 1 --file " + dir + "none.txt", missing), 1) << missing;
    EXPECT_NE(missing.find("cannot read"), std::string::npos) << missing;
    std::string junk;
    EXPECT_EQ(RunCli("yardstick --level 0-3 --file " + dir + "v.txt", junk), 2) << junk;
    RemoveTempDir(dir);
}

} // namespace
