/*
 * Checks the user's results table: how one game moves the rating, and how games are written to and
 * read back from a text log. UpdateRating picks a step from the distance between the user's rating
 * and the level's, and from win, draw or loss. AddGame counts a game in the table and appends a
 * line to the log; ReadLog replays such lines in file order, which matters because each step
 * depends on the rating left by the games before. The file tests work in a temporary directory
 * with a handler that records messages.
 */
#include "results/ScoreTable.h"
#include "TestSupport.h"
#include "platform/MessageBox.h"

using namespace test_support;

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Takes the place of a real message box, so that a test neither waits for a user nor misses a
// message. Entry i of texts and types belongs to the same call, and the answer is OK at once.
struct RecordingHandler : IMessageHandler {
    std::vector<std::string> texts;
    std::vector<unsigned> types;
    int Show(const std::string& text, const std::string&, unsigned type) override {
        texts.push_back(text);
        types.push_back(type);
        return IDOK;
    }
};

class ScoreTableFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        m_strDir = MakeTempDir("scoretable-");
        ASSERT_FALSE(m_strDir.empty());
        // The names are joined without a separator, so m_strDir has to end with one.
        m_strLog = m_strDir + "rec.txt";
        // The former handler is kept for TearDown. m_Handler dies with the fixture, so leaving it
        // installed would leave a dangling pointer.
        m_pPrevious = SetMessageHandler(&m_Handler);
    }
    void TearDown() override {
        SetMessageHandler(m_pPrevious);
        RemoveTempDir(m_strDir);
    }
    std::string m_strDir;
    std::string m_strLog;
    RecordingHandler m_Handler;
    IMessageHandler* m_pPrevious = nullptr;
};

// ---- rating steps -------------------------------------------------------

struct RatingCase {
    const char* name;
    int rating;
    // Counted from 1, while the table's arrays start at 0: level 11 is index 10.
    int level;
    // Disc difference from the user's side: positive is a win, 0 a draw, negative a loss.
    int diff;
    int expected;
};

class RatingStep : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingStep, MovesTheRatingByTheBandStep) {
    const RatingCase& c = GetParam();
    CScoreTable table;
    table.m_nRating = c.rating;
    table.UpdateRating(c.level, c.diff);
    EXPECT_EQ(table.m_nRating, c.expected);
}

// Level 1 is rated 50, so a rating of 0 is 50 below it: band 3, with +18, +3 or -13. From 1300
// against level 10 (1200) the user is the stronger by 100: band 4, with +11, -4 or -19. At equal
// ratings a win by 64 and a loss by 1 both move 16, so the margin does not scale the step.
const RatingCase g_RatingCases[] = {
    {"WinAgainstStrongerBand3", 0, 1, 10, 18},
    {"LossAgainstStrongerBand3", 0, 1, -10, -13},
    {"DrawAgainstStrongerBand3", 0, 1, 0, 3},
    {"LossAgainstWeakerBand4", 1300, 10, -2, 1281},
    {"WinAgainstWeakerBand4", 1300, 10, 2, 1311},
    {"DrawAgainstWeakerBand4", 1300, 10, 0, 1296},
    {"EqualDrawKeeps", 50, 1, 0, 50},
    {"EqualWin", 50, 1, 64, 66},
    {"EqualLoss", 50, 1, -1, 34},
    {"LossAtLevel11FromZero", 0, 11, -12, -1},
    {"WinAtLevel11FromZero", 0, 11, 12, 64},
    {"DrawAtLevel11FromZero", 0, 11, 0, 32},
    {"DrawFromNegativeRating", -20, 1, 0, -17},
    {"LevelOutOfRangeIgnored", 100, 12, 5, 100},
    {"LevelZeroIgnored", 100, 0, -5, 100},
};

INSTANTIATE_TEST_SUITE_P(ScoreTable, RatingStep, ::testing::ValuesIn(g_RatingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every band edge: the draw step is different in each band, so a draw against
// level 10 (1200) from 1200 - d and from 1200 + d shows which band d fell in.
TEST(ScoreTable, BandEdgesPickTheRightDrawStep) {
    // The lowest distance of each band; a band runs up to one below the next entry.
    const int edges[15] = {0, 10, 30, 50, 80, 110, 140, 170, 200, 230, 260, 300, 360, 450, 600};
    const int draw[15] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 14, 17, 22, 32};
    for (int band = 0; band < 15; band++) {
        // Both ends of the band are tried, for band 1 the distances 10 and 29. The last band has
        // no upper edge, so 1100 serves as a far value.
        for (int d : {edges[band], band < 14 ? edges[band + 1] - 1 : 1100}) {
            CScoreTable below;
            below.m_nRating = 1200 - d;
            below.UpdateRating(10, 0);
            EXPECT_EQ(below.m_nRating, 1200 - d + draw[band]) << "d=" << d;
            // At distance 0 the rating above would be the same 1200 as below.
            if (d == 0)
                continue;
            CScoreTable above;
            above.m_nRating = 1200 + d;
            above.UpdateRating(10, 0);
            EXPECT_EQ(above.m_nRating, 1200 + d - draw[band]) << "d=" << d;
        }
    }
}

TEST(ScoreTable, StartsEmptyWithTheLevelRatings) {
    CScoreTable table;
    // Levels 10 and 11 share the rating 1200.
    const int ratings[11] = {50, 100, 150, 200, 300, 400, 600, 800, 1000, 1200, 1200};
    for (int i = 0; i < 11; i++) {
        EXPECT_EQ(table.m_nLevelRating[i], ratings[i]);
        EXPECT_EQ(table.m_nWin[i] + table.m_nDraw[i] + table.m_nLose[i], 0);
    }
    EXPECT_EQ(table.m_nRating, 0);
}

// ---- the log file -------------------------------------------------------

TEST_F(ScoreTableFiles, MissingLogLeavesTheTableEmptyWithoutAMessage) {
    CScoreTable table;
    EXPECT_FALSE(table.ReadLog(m_strLog));
    EXPECT_EQ(table.m_nRating, 0);
    EXPECT_TRUE(m_Handler.texts.empty());
    EXPECT_FALSE(std::filesystem::exists(m_strLog));
}

TEST_F(ScoreTableFiles, ReadsTheExampleLine) {
    WriteBytes(m_strLog, "0.1,2015/3/7 21:5:9,B,11,312,-12,F5d6C3\r\n");
    CScoreTable table;
    EXPECT_TRUE(table.ReadLog(m_strLog));
    // Level 11 with difference -12 is a loss at index 10; from 0, 1200 below the level, it costs a
    // single point.
    EXPECT_EQ(table.m_nLose[10], 1);
    EXPECT_EQ(table.m_nRating, -1);
}

TEST_F(ScoreTableFiles, SkipsCommentsAndDamagedLinesAndLeavesTheFileAlone) {
    const std::string log =
        "# results of the user\r\n"
        "\r\n"
        "0.1,2015/3/7 21:5:9,B,1,100,10,F5d6\r\n"   // win at level 1: 0 -> 18
        "#0.1,2015/3/7 21:5:9,B,1,100,-10,F5d6\r\n" // comment
        "0.1,2015/3/7 21:5:9,B,12,100,10,F5d6\r\n"  // level too high
        "0.1,2015/3/7 21:5:9,B,0,100,10,F5d6\r\n"   // level too low
        "0.1,2015/3/7 21:5:9,B,x3,100,10,F5d6\r\n"  // level not a number
        "0.1,2015/3/7 21:5:9,B,3,100,ten,F5d6\r\n"  // difference not a number
        "0.1,2015/3/7 21:5:9,B,3,1a0,10,F5d6\r\n"   // time not a number
        "0.1,2015/3/7 21:5:9,B,3\r\n"               // too few fields
        "0.1,2015/3/7 21:5:9,B,3,100,10,F5d6,x\r\n" // too many fields
        "garbage \x81\xff line\r\n"
        "0.1,2015/3/7 21:6:9,W,1,50,0,F5d6\n" // draw at level 1 (LF only): 18 -> 20
        "# old-style line ends follow\r"
        "0.1,2015/3/7 21:6:9,W,4,50,0,F5d6\r"   // draw at level 4 (CR only): d = 180 -> 28
        "0.1,2015/3/7 21:7:9,W,2,50,-4,F5d6C3"; // loss at level 2, no line end: d = 72 -> 15
    WriteBytes(m_strLog, log);
    CScoreTable table;
    EXPECT_TRUE(table.ReadLog(m_strLog));
    EXPECT_EQ(table.m_nWin[0], 1);
    EXPECT_EQ(table.m_nDraw[0], 1);
    EXPECT_EQ(table.m_nLose[1], 1);
    EXPECT_EQ(table.m_nDraw[3], 1);
    // Summing over all levels also catches a damaged line that was counted at some other level.
    int total = 0;
    for (int i = 0; i < 11; i++)
        total += table.m_nWin[i] + table.m_nDraw[i] + table.m_nLose[i];
    EXPECT_EQ(total, 4);
    EXPECT_EQ(table.m_nRating, 15);
    // Reading must not repair or rewrite the log, so the bytes are compared, mixed line ends
    // included.
    EXPECT_EQ(ReadBytes(m_strLog), log);
    EXPECT_TRUE(m_Handler.texts.empty());
}

TEST_F(ScoreTableFiles, AddGameWritesCp932LinesWithCrLf) {
    CScoreTable table;
    // No log exists yet; the first call creates it and the second appends to it.
    EXPECT_TRUE(table.AddGame(m_strLog, "0.1", "2015/3/7 21:5:9", "W", 3, 312, 16, "F5d6C3"));
    EXPECT_TRUE(table.AddGame(m_strLog, "0.1", "2016/12/31 0:0:1", "B", 11, 0, -2, "F5"));
    EXPECT_EQ(ReadBytes(m_strLog), "0.1,2015/3/7 21:5:9,W,3,312,16,F5d6C3\r\n"
                                   "0.1,2016/12/31 0:0:1,B,11,0,-2,F5\r\n");
    EXPECT_EQ(table.m_nWin[2], 1);
    EXPECT_EQ(table.m_nLose[10], 1);
    EXPECT_TRUE(m_Handler.texts.empty());
}

TEST_F(ScoreTableFiles, AddGameThenReadLogRebuildsTheSameTable) {
    CScoreTable played;
    const struct {
        const char* color;
        int level;
        int diff;
    } games[] = {
        {"B", 1, 10}, {"W", 5, -3}, {"B", 5, 0}, {"W", 11, 64}, {"B", 2, -64}, {"B", 10, 2},
    };
    for (const auto& g : games)
        ASSERT_TRUE(played.AddGame(m_strLog, "0.1", "2020/1/2 3:4:5", g.color, g.level, 60, g.diff,
                                   "F5d6"));
    CScoreTable read;
    ASSERT_TRUE(read.ReadLog(m_strLog));
    EXPECT_EQ(read.m_nRating, played.m_nRating);
    // Without this, two tables that both stayed at 0 would pass as equal.
    EXPECT_NE(read.m_nRating, 0);
    for (int i = 0; i < 11; i++) {
        EXPECT_EQ(read.m_nWin[i], played.m_nWin[i]) << i;
        EXPECT_EQ(read.m_nDraw[i], played.m_nDraw[i]) << i;
        EXPECT_EQ(read.m_nLose[i], played.m_nLose[i]) << i;
    }
}

TEST_F(ScoreTableFiles, AddGameClosesALastLineThatLacksItsLineEnd) {
    WriteBytes(m_strLog, "0.1,2015/3/7 21:5:9,B,1,100,10,F5d6");
    CScoreTable table;
    ASSERT_TRUE(table.AddGame(m_strLog, "0.1", "2015/3/8 1:2:3", "B", 1, 5, -1, "F5"));
    // The missing line end is supplied before the new line; otherwise the two games would run
    // together into one line with too many fields.
    EXPECT_EQ(ReadBytes(m_strLog), "0.1,2015/3/7 21:5:9,B,1,100,10,F5d6\r\n"
                                   "0.1,2015/3/8 1:2:3,B,1,5,-1,F5\r\n");
    // A second table is needed because AddGame counts just the new game in its own table; the
    // older win shows up through ReadLog.
    CScoreTable read;
    read.ReadLog(m_strLog);
    EXPECT_EQ(read.m_nWin[0], 1);
    EXPECT_EQ(read.m_nLose[0], 1);
}

TEST_F(ScoreTableFiles, AddGameReportsAnUnwritableLogButKeepsTheGame) {
    // The directory missing/ does not exist, so the file cannot be created there.
    std::string path = m_strDir + "missing/rec.txt";
    CScoreTable table;
    EXPECT_FALSE(table.AddGame(path, "0.1", "2015/3/7 21:5:9", "B", 1, 5, 10, "F5"));
    ASSERT_EQ(m_Handler.texts.size(), 1u);
    EXPECT_EQ(m_Handler.texts[0], path + "が開けません。");
    // The mask drops the other bits of the type, such as the icon, and leaves the button set.
    EXPECT_EQ(m_Handler.types[0] & MB_BUTTON_MASK, unsigned(MB_OK));
    // The game counts although it was not logged: the win lifts the rating from 0 to 18.
    EXPECT_EQ(table.m_nWin[0], 1);
    EXPECT_EQ(table.m_nRating, 18);
}

} // namespace
