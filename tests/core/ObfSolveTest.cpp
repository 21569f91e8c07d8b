// Positions as text and their exact results: the spellings of the board
// string, the lines of an OBF file, the exact solve of the positions of a
// small fixture file (4 to 14 empty squares, a pass and a single move among
// them) against the plain solver, the comparison with scores that give the
// empty squares to the winner, and pelmora-cli solve on the fixture.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "PlainSolver.h"
#include "core/BoardText.h"
#include "core/ForcedLine.h"
#include "game/ExactSolve.h"
#include "records/ObfLine.h"

#include "TestSupport.h"

using namespace test_support;

namespace {

const std::string kFixture = std::string(PELMORA_SOURCE_DIR) + "/tests/core/data/endgames.obf";

// The starting position in one spelling: a1 ... h8, d4 and e5 white.
std::string StartText(char black, char white, char empty) {
    std::string text(64, empty);
    text[27] = text[36] = white;
    text[28] = text[35] = black;
    return text;
}

TEST(BoardTextTest, EverySpellingOfTheCellsGivesTheSamePosition) {
    CRevBoard start;
    start.Init();
    const char spellings[][3] = {
        {'X', 'O', '-'}, {'x', 'o', '.'}, {'*', 'O', '-'}, {'b', 'w', '-'}, {'B', 'W', '.'}};
    for (const auto& s : spellings) {
        CRevBoard board;
        ASSERT_TRUE(ParseBoardText(StartText(s[0], s[1], s[2]), board)) << s[0] << s[1] << s[2];
        EXPECT_EQ(board.m_bbBlack, start.m_bbBlack) << s[0];
        EXPECT_EQ(board.m_bbWhite, start.m_bbWhite) << s[1];
        EXPECT_EQ(board.m_nMoveNo, 1);
    }
    CRevBoard board;
    EXPECT_FALSE(ParseBoardText(StartText('X', 'O', '_'), board));
    EXPECT_FALSE(ParseBoardText(StartText('X', '0', '-'), board));
    EXPECT_FALSE(ParseBoardText(StartText('X', 'O', '-') + "-", board));
}

TEST(BoardTextTest, SideToMove) {
    for (const char* black : {"X", "x", "*", "b", "B"})
        EXPECT_EQ(ParseSideText(black), BLACK) << black;
    for (const char* white : {"O", "o", "w", "W"})
        EXPECT_EQ(ParseSideText(white), WHITE) << white;
    for (const char* neither : {"", "-", ".", "0", "XX", "black"})
        EXPECT_EQ(ParseSideText(neither), EMPTY) << neither;
}

// The position lines of the benchmark: cells, one space, the side.
TEST(BoardTextTest, PositionLineReadsCellsAndSide) {
    CRevBoard start;
    start.Init();
    CRevBoard board;
    int colour = EMPTY;
    ASSERT_TRUE(ParsePositionText(StartText('X', 'O', '-') + " O", board, colour));
    EXPECT_EQ(colour, WHITE);
    EXPECT_EQ(board.m_bbBlack, start.m_bbBlack);
    EXPECT_EQ(board.m_bbWhite, start.m_bbWhite);
    EXPECT_EQ(board.m_nMoveNo, 1);
    ASSERT_TRUE(ParsePositionText(StartText('b', 'w', '.') + " x", board, colour));
    EXPECT_EQ(colour, BLACK);
    for (const std::string& wrong :
         {StartText('X', 'O', '-') + "  X", StartText('X', 'O', '-') + "\tX",
          StartText('X', 'O', '-') + " -", StartText('X', 'O', '-') + " XO",
          StartText('X', 'O', '_') + " X", std::string(64, '-') + " X"}) {
        colour = EMPTY;
        EXPECT_FALSE(ParsePositionText(wrong, board, colour)) << wrong;
        EXPECT_EQ(colour, EMPTY) << wrong;
    }
}

struct ObfCase {
    const char* m_szName;
    std::string m_strLine;
    CObfLine::EKind m_nKind;
    size_t m_nScores;
};

class ObfLineTest : public ::testing::TestWithParam<ObfCase> {};

TEST_P(ObfLineTest, Read) {
    const ObfCase& c = GetParam();
    CObfLine line;
    EXPECT_EQ(line.Read(c.m_strLine), c.m_nKind) << line.m_strError;
    EXPECT_EQ(line.m_Scores.size(), c.m_nScores);
    EXPECT_EQ(line.m_strError.empty(), c.m_nKind != CObfLine::KIND_ERROR);
}

const std::string kStart = StartText('X', 'O', '-');

INSTANTIATE_TEST_SUITE_P(
    Lines, ObfLineTest,
    ::testing::Values(ObfCase{"Blank", "  \t\r", CObfLine::KIND_COMMENT, 0},
                      ObfCase{"Comment", "% FFO #40", CObfLine::KIND_COMMENT, 0},
                      ObfCase{"BoardAndSide", kStart + " X", CObfLine::KIND_POSITION, 0},
                      ObfCase{"EndedBySemicolon", kStart + " O;\r", CObfLine::KIND_POSITION, 0},
                      ObfCase{"Scores", kStart + " X; F5:+0; d3:0;E6:-0 ;", CObfLine::KIND_POSITION,
                              3},
                      ObfCase{"OtherSpelling", StartText('b', 'w', '.') + " w; E3:+2",
                              CObfLine::KIND_POSITION, 1},
                      ObfCase{"ShortBoard", kStart.substr(1) + " X", CObfLine::KIND_ERROR, 0},
                      ObfCase{"NoSide", kStart, CObfLine::KIND_ERROR, 0},
                      ObfCase{"BadSide", kStart + " Y", CObfLine::KIND_ERROR, 0},
                      ObfCase{"WordAfterSide", kStart + " X X", CObfLine::KIND_ERROR, 0},
                      ObfCase{"ScoreWithoutMove", kStart + " X; +4", CObfLine::KIND_ERROR, 0},
                      ObfCase{"NotASquare", kStart + " X; Z9:+4", CObfLine::KIND_ERROR, 0},
                      ObfCase{"IllegalMove", kStart + " X; A1:+4", CObfLine::KIND_ERROR, 0},
                      ObfCase{"ScoreOutOfRange", kStart + " X; F5:+66", CObfLine::KIND_ERROR, 0},
                      ObfCase{"ScoreNotANumber", kStart + " X; F5:+4a", CObfLine::KIND_ERROR, 0}),
    [](const auto& info) { return std::string(info.param.m_szName); });

TEST(ObfLineTest, AgreesComparesWhatBothCountsShare) {
    struct {
        int m_nGiven, m_nResult, m_nEmpties;
        bool m_bAgrees;
    } cases[] = {
        {18, 18, 10, true},   // the same count
        {-14, -13, 10, true}, // a loss with an empty square given to the winner
        {20, 16, 10, true},   // a win, four empty squares at the end
        {26, 16, 10, true},   // ... at most the empty squares of the position
        {28, 16, 10, false},  // more than there are
        {17, 16, 10, false},  // every square counted: always even
        {14, 16, 10, false},  // smaller than the disc difference
        {2, -2, 10, false},   // the other side wins
        {2, 0, 10, false},    // a draw stays a draw
        {0, 0, 10, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CObfLine::Agrees(c.m_nGiven, c.m_nResult, c.m_nEmpties), c.m_bAgrees)
            << c.m_nGiven << " vs " << c.m_nResult;
}

// The value for the side to move after it plays move (a square, or a pass).
int ValueAfter(uint64_t own, uint64_t opp, int move) {
    CPlainSolver plain;
    if (move == CForcedLine::kPass)
        return -plain.SolveDeep(opp, own);
    const uint64_t flips = CPlainSolver::Flips(own, opp, move);
    EXPECT_NE(flips, 0u) << SquareName(move) << " is not legal";
    return -plain.SolveDeep(opp & ~flips, own | flips | (1ULL << move));
}

class ExactSolveTest : public SharedEngineTest {};

TEST_F(ExactSolveTest, FixturePositionsAgreeWithThePlainSolver) {
    std::ifstream file(kFixture);
    ASSERT_TRUE(file) << kFixture;
    int positions = 0, passes = 0, singles = 0, explained = 0;
    CObfLine line;
    for (std::string text; std::getline(file, text);) {
        const CObfLine::EKind kind = line.Read(text);
        ASSERT_NE(kind, CObfLine::KIND_ERROR) << text << ": " << line.m_strError;
        if (kind == CObfLine::KIND_COMMENT)
            continue;
        positions++;
        const uint64_t own = line.m_Board.Bits(line.m_nColour),
                       opp = line.m_Board.Bits(3 - line.m_nColour);
        const int empties = 64 - CPlainSolver::Count(own | opp);
        EXPECT_GE(empties, 4);
        EXPECT_LE(empties, 14);
        const int moves = PopCount(line.m_Board.LegalMask(line.m_nColour));
        passes += moves == 0;
        singles += moves == 1;

        CPlainSolver plain;
        const int expected = plain.SolveDeep(own, opp);
        const SExactResult result = CExactSolve::Solve(*s_pEngine, line.m_Board, line.m_nColour);
        EXPECT_EQ(result.m_nDiff, expected) << text;
        EXPECT_EQ(ValueAfter(own, opp, result.m_nMove), expected) << text << ": " << result.m_nMove;

        int given = 0;
        if (line.BestScore(given)) {
            EXPECT_TRUE(CObfLine::Agrees(given, result.m_nDiff, empties)) << text;
            explained += given != result.m_nDiff;
        }
    }
    EXPECT_EQ(positions, 8);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(explained, 1); // the line whose scores give the empty squares to the winner
}

// The rows of pelmora-cli solve: line number -> "result check" as printed.
std::map<int, std::string> Rows(const std::string& out) {
    std::map<int, std::string> rows;
    std::istringstream in(out);
    for (std::string row; std::getline(in, row);) {
        int number = 0, empties = 0;
        char best[8], result[8], given[8];
        int used = 0;
        if (std::sscanf(row.c_str(), "%d %d %7s %7s %7s %n", &number, &empties, best, result, given,
                        &used) == 5)
            rows[number] = std::string(result) + " " + row.substr(static_cast<size_t>(used));
    }
    return rows;
}

// The row pelmora-cli solve should print for a fixture line: the result from
// the plain solver, and the check of the file's best score against it.
std::string ExpectedRow(const std::string& text) {
    CObfLine line;
    EXPECT_EQ(line.Read(text), CObfLine::KIND_POSITION) << text;
    CPlainSolver plain;
    const uint64_t own = line.m_Board.Bits(line.m_nColour),
                   opp = line.m_Board.Bits(3 - line.m_nColour);
    const int result = plain.SolveDeep(own, opp);
    std::string row = (result > 0 ? "+" : "") + std::to_string(result) + " ";
    int given = 0;
    if (!line.BestScore(given))
        return row + "-";
    if (given == result)
        return row + "agrees";
    return row + (CObfLine::Agrees(given, result, 64 - CPlainSolver::Count(own | opp))
                      ? "agrees (empty squares to the winner)"
                      : "DIFFERS");
}

TEST(SolveCommandTest, SolvesEveryLineAndNamesWhatDiffers) {
    std::string out;
    EXPECT_EQ(RunCli("solve " + kFixture, out), 0) << out;
    EXPECT_NE(out.find("empty squares counting for nobody"), std::string::npos) << out;
    std::map<int, std::string> rows = Rows(out);
    std::ifstream fixture(kFixture);
    std::vector<std::string> positions;
    int number = 0;
    for (std::string text; std::getline(fixture, text);) {
        number++;
        if (text.empty() || text[0] == '%')
            continue;
        positions.push_back(text);
        EXPECT_EQ(rows[number], ExpectedRow(text)) << text;
    }
    EXPECT_EQ(rows.size(), positions.size()) << out;
    EXPECT_NE(
        out.find("solved 8 positions; checked 7 against the file: 0 differ; unreadable lines: 0"),
        std::string::npos)
        << out;

    // A damaged line and a wrong score: both named, the run goes on to the end.
    const std::string dir = MakeTempDir("solve-");
    ASSERT_FALSE(dir.empty());
    std::string edited = "XXXX junk\n";
    for (std::string text : positions) {
        const size_t score = text.find("G3:+18");
        if (score != std::string::npos)
            text.replace(score, 6, "G3:+16");
        edited += text + "\n";
    }
    WriteBytes(dir + "edited.obf", edited);
    out.clear();
    EXPECT_EQ(RunCli("solve " + dir + "edited.obf", out), 1) << out;
    EXPECT_NE(out.find("solve: line 1: the board is not 64 cells"), std::string::npos) << out;
    rows = Rows(out);
    EXPECT_EQ(rows.size(), positions.size()) << out;
    for (size_t i = 0; i < positions.size(); i++) {
        const bool changed = positions[i].find("G3:+18") != std::string::npos;
        EXPECT_EQ(rows[static_cast<int>(i) + 2].find("DIFFERS") != std::string::npos, changed)
            << rows[static_cast<int>(i) + 2];
    }
    EXPECT_NE(
        out.find("solved 8 positions; checked 7 against the file: 1 differ; unreadable lines: 1"),
        std::string::npos)
        << out;
    RemoveTempDir(dir);
}

// pelmora-cli bench solve on a file of the public set's form: an ordinary
// position, and one where the side to move has a single legal move (which
// the engine plays without solving) valued by the position after it.
TEST(BenchSolveCommandTest, ChecksEveryValueTheOnlyMoveIncluded) {
    const std::string dir = MakeTempDir("bench-solve-");
    ASSERT_FALSE(dir.empty());
    const std::string header = "# id\tboard\tside\tempties\tscore\tbest\tseconds\tnodes\n";
    const std::string only =
        "OOOOOOO-OOXOOOOXOXXOOOOXXXXOOO-XXXOOOOO-OOXOXOOXOOXXOOO---XXXXX-\tO\t7\t";
    const std::string ordinary =
        "XXXOOOOO-XXOOOXXO-XOOO-XOOXOOOOXOXOOXXOXOOOOXXXXOXO-XXXXOOOOXXXX\tX\t5\t";
    WriteBytes(dir + "right.tsv",
               header + "1\t" + only + "-12\tb8\t\t\n2\t" + ordinary + "+18\tg3\t\t\n");
    std::string out;
    EXPECT_EQ(RunCli("bench solve " + dir + "right.tsv", out), 0) << out;
    EXPECT_NE(out.find("b8      -12  ok(only)"), std::string::npos) << out;
    EXPECT_NE(out.find("g3      +18  ok "), std::string::npos) << out;
    EXPECT_NE(out.find("total: 2 positions, 0 wrong"), std::string::npos) << out;
    RemoveTempDir(dir);
}

} // namespace
