// Engine matches: reading the two sides' settings and the openings file, the
// engines without data files, and a small match of real games whose records
// replay by the rules to their final boards.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cctype>
#include <cstring>

#include "book/Book.h"
#include "engine/RevEngine.h"
#include "eval/PatternShape.h"
#include "eval/RevPerfSet.h"
#include "eval/StageWeight.h"
#include "platform/MessageBox.h"
#include "training/EngineMatch.h"

#include "TestSupport.h"

using namespace test_support;

namespace {

// Keeps the messages of an engine built beside missing data files off the output.
class CQuietMessages : public IMessageHandler {
  public:
    CQuietMessages() : m_pPrevious(SetMessageHandler(this)) {}
    ~CQuietMessages() override { SetMessageHandler(m_pPrevious); }
    int Show(const std::string&, const std::string&, unsigned) override { return IDOK; }

  private:
    IMessageHandler* m_pPrevious;
};

// ---- settings of a side ----

struct SPlayerRow {
    const char* m_pName;
    const char* m_pText;
    bool m_bOk;
    int m_nLevel, m_nBook, m_nRandom;
    bool m_bNoData;
    const char* m_pDataDir;
};

class EngineMatchPlayer : public ::testing::TestWithParam<SPlayerRow> {};

TEST_P(EngineMatchPlayer, Parse) {
    const SPlayerRow& row = GetParam();
    SMatchPlayer player;
    std::string error;
    ASSERT_EQ(CEngineMatch::ParsePlayer(row.m_pText, player, error), row.m_bOk) << error;
    if (!row.m_bOk) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(player.m_nLevel, row.m_nLevel);
    EXPECT_EQ(player.m_nBookMode, row.m_nBook);
    EXPECT_EQ(player.m_bRandom, row.m_nRandom);
    EXPECT_EQ(player.m_bNoData, row.m_bNoData);
    EXPECT_EQ(player.m_strDataDir, row.m_pDataDir);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, EngineMatchPlayer,
    ::testing::Values(
        SPlayerRow{"LevelAlone", "level=7", true, 7, 1, 0, false, ""},
        SPlayerRow{"Everything", "level=11, book=4,random=1,nodata", true, 11, 4, 1, true, ""},
        SPlayerRow{"DataDir", "data=/tmp/x,level=2", true, 2, 1, 0, false, "/tmp/x/"},
        SPlayerRow{"NoLevel", "book=1", false, 0, 0, 0, false, ""},
        SPlayerRow{"LevelZero", "level=0", false, 0, 0, 0, false, ""},
        SPlayerRow{"LevelTwelve", "level=12", false, 0, 0, 0, false, ""},
        SPlayerRow{"LevelText", "level=seven", false, 0, 0, 0, false, ""},
        SPlayerRow{"BookSix", "level=1,book=6", false, 0, 0, 0, false, ""},
        SPlayerRow{"RandomTwo", "level=1,random=2", false, 0, 0, 0, false, ""},
        SPlayerRow{"UnknownKey", "level=1,speed=3", false, 0, 0, 0, false, ""},
        SPlayerRow{"EmptyItem", "level=1,,book=2", false, 0, 0, 0, false, ""},
        SPlayerRow{"NoDataWithDir", "level=1,nodata,data=/tmp", false, 0, 0, 0, false, ""},
        SPlayerRow{"AnchorsOff", "level=3,data=/d,anchors=0", true, 3, 1, 0, false, "/d/"},
        SPlayerRow{"AnchorsTwo", "level=1,data=/d,anchors=2", false, 0, 0, 0, false, ""}),
    [](const ::testing::TestParamInfo<SPlayerRow>& info) {
        return std::string(info.param.m_pName);
    });

// ---- openings ----

class EngineMatchOpenings : public ::testing::Test {
  protected:
    void SetUp() override {
        m_strDir = MakeTempDir("match");
        ASSERT_FALSE(m_strDir.empty());
    }
    std::string Write(const std::string& name, const std::string& text) {
        WriteBytes(m_strDir + name, text);
        return m_strDir + name;
    }
    std::string m_strDir;
};

TEST_F(EngineMatchOpenings, ReadsLinesSkippingBlanksAndComments) {
    const std::string path =
        Write("ok.txt", "# two openings\r\nf5d6c4d3c2b3b4b5\r\n\r\n  F5F4G3G6F3G4E3E2  \r\n");
    std::vector<SMatchOpening> openings;
    std::string error;
    ASSERT_TRUE(CEngineMatch::ReadOpenings(path, openings, error)) << error;
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_EQ(openings[0].m_strText, "f5d6c4d3c2b3b4b5");
    const std::vector<uint8_t> first = {37, 43, 26, 19, 10, 17, 25, 33};
    EXPECT_EQ(openings[0].m_cMoves, first);
    EXPECT_EQ(openings[1].m_cMoves.size(), 8u);

    // After eight moves black is to move again, on a board of twelve discs.
    CRevBoard board;
    int colour = 0;
    CEngineMatch::OpeningPosition(openings[0], board, colour);
    EXPECT_EQ(colour, BLACK);
    EXPECT_EQ(board.m_nMoveNo, 9);
    EXPECT_EQ(board.m_nBlack + board.m_nWhite, 12);
}

TEST_F(EngineMatchOpenings, BadFilesAreRefusedWithTheLine) {
    std::vector<SMatchOpening> openings;
    std::string error;
    EXPECT_FALSE(CEngineMatch::ReadOpenings(m_strDir + "missing.txt", openings, error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos);

    const struct {
        const char* m_pText;
        const char* m_pExpected;
    } bad[] = {
        {"f5d6\nf5d6c4d3c2b3b4b\n", ":2:"}, // odd length
        {"f5d6\nf5z9\n", ":2:"},            // not a square
        {"f5d6\n\nf5f5\n", ":3:"},          // occupied square
        {"a1\n", ":1:"},                    // not a legal move
        {"# nothing\n\n", "no opening"},
    };
    for (const auto& row : bad) {
        openings.clear();
        error.clear();
        EXPECT_FALSE(CEngineMatch::ReadOpenings(Write("bad.txt", row.m_pText), openings, error))
            << row.m_pText;
        EXPECT_NE(error.find(row.m_pExpected), std::string::npos) << row.m_pText << " -> " << error;
        EXPECT_TRUE(openings.empty());
    }
}

TEST_F(EngineMatchOpenings, MissingDataDirectoryFailsThePreparation) {
    SMatchPlayer a, b;
    std::string error;
    ASSERT_TRUE(CEngineMatch::ParsePlayer("level=1,data=" + m_strDir + "none", a, error));
    ASSERT_TRUE(CEngineMatch::ParsePlayer("level=1,nodata", b, error));
    CEngineMatch match(a, b);
    EXPECT_FALSE(match.Prepare(1, error));
    EXPECT_NE(error.find(m_strDir + "none/book.dat"), std::string::npos) << error;
    EXPECT_NE(error.find(m_strDir + "none/perf.dat"), std::string::npos) << error;
}

TEST(EngineMatchEngine, NoDataEmptiesBookAndPatternTables) {
    CQuietMessages quiet;
    CRevEngine engine;
    // Give the engine something to lose, whatever the program's data/ holds.
    const uint8_t line[] = {37, 43, 0xFF};
    ASSERT_TRUE(engine.m_Book.Add(line, 4));
    engine.m_Perf.m_aPart[0].m_pValue[5] = 17;
    ASSERT_GT(engine.m_Book.CountCell(), 1);

    SMatchPlayer player;
    player.m_bNoData = true;
    ASSERT_TRUE(CEngineMatch::PrepareEngine(engine, player));
    EXPECT_EQ(engine.m_Book.CountCell(), 1);
    for (int t = 0; t < PATTERN_TYPES; t++)
        EXPECT_EQ(engine.m_Perf.m_aPart[t].m_pValue[5], PERF_NO_VALUE) << "type " << t;
}

TEST_F(EngineMatchOpenings, DataDirectoryReplacesTheProgramData) {
    // A book of one line and statistics of one finished game, written by
    // the same code that writes the program's data files.
    CBook book(m_strDir + "book.dat", m_strDir + "book.txt");
    const uint8_t line[] = {37, 43, 26, 0xFF};
    ASSERT_TRUE(book.Add(line, 6));
    book.CalcValue();
    ASSERT_TRUE(book.Save());
    CRevPerfSet statistics;
    CRevBoard board;
    board.Init();
    statistics.Register(board, 1);
    ASSERT_TRUE(statistics.SaveFile(m_strDir + "perf.dat"));

    CQuietMessages quiet;
    CRevEngine engine;
    SMatchPlayer player;
    std::string error;
    ASSERT_TRUE(CEngineMatch::ParsePlayer("level=1,data=" + m_strDir, player, error)) << error;
    ASSERT_TRUE(CEngineMatch::PrepareEngine(engine, player));
    EXPECT_EQ(engine.m_Book.CountCell(), book.CountCell());
    EXPECT_NE(engine.m_Book.Find(line), nullptr);
    int valued = 0;
    for (int t = 0; t < PATTERN_TYPES; t++)
        for (int k = 0; k < engine.m_Perf.m_aPart[t].m_nTableSize; k++)
            valued += engine.m_Perf.m_aPart[t].m_pValue[k] != PERF_NO_VALUE;
    EXPECT_GT(valued, 0);
    // Without stage-weights.txt the set evaluates with the program's weights.
    EXPECT_EQ(engine.m_Perf.StageWeights(30), g_aStageWeight[30].data());
}

// A fit as the regression writes it: every coefficient of move m is value(m).
std::string FitText(double (*value)(int)) {
    std::string text;
    char number[32];
    for (int m = 20; m < 60; m++) {
        for (int c = 0; c < STAGE_COLUMNS; c++) {
            std::snprintf(number, sizeof number, "% #-11g,", value(m));
            text += number;
        }
        text += " // " + std::to_string(m) + "\r\n";
    }
    return text;
}

TEST_F(EngineMatchOpenings, ADataSetCarriesItsOwnStageWeights) {
    ApplyWeightFloors(); // the program's table as every engine sees it
    const std::string fit = Write("fit.txt", FitText([](int m) { return m / 8.0; }));
    StageWeightTable kept{}, free{};
    std::string error;
    ASSERT_TRUE(ReadStageWeights(fit, true, kept, error)) << error;
    ASSERT_TRUE(ReadStageWeights(fit, false, free, error)) << error;
    for (int m : {25, 44}) // rows of the fit, the floors of columns 0-2 raised
        EXPECT_EQ(kept[m], (std::array<double, STAGE_COLUMNS>{
                               m / 8.0, m / 8.0, m / 8.0, m / 8.0, m / 8.0, m / 8.0, m / 8.0,
                               m / 8.0, m / 8.0, m / 8.0, m / 8.0, m / 8.0, m / 8.0, m / 8.0}));
    EXPECT_EQ(kept[0], kept[20]);
    EXPECT_EQ(kept[20], g_aStageWeight[20]); // the given row, floors raised as the program's
    EXPECT_EQ(free[0], free[20]);
    EXPECT_EQ(free[61], free[59]);
    EXPECT_EQ(free[30][5], 30 / 8.0);
    EXPECT_EQ(free[20][0], 20 / 8.0);
    EXPECT_EQ(kept[30], g_aStageWeight[30]);
    EXPECT_EQ(kept[59], g_aStageWeight[59]);
    EXPECT_EQ(kept[60], kept[59]);

    // Through a match's data set, with and without the given rows.
    CBook book(m_strDir + "book.dat", m_strDir + "book.txt");
    ASSERT_TRUE(book.Save());
    CRevPerfSet statistics;
    ASSERT_TRUE(statistics.SaveFile(m_strDir + "perf.dat"));
    Write("stage-weights.txt", FitText([](int m) { return m / 8.0; }));
    CQuietMessages quiet;
    for (const char* anchors : {"", ",anchors=0"}) {
        CRevEngine engine;
        SMatchPlayer player;
        ASSERT_TRUE(CEngineMatch::ParsePlayer("level=1,data=" + m_strDir + anchors, player, error));
        ASSERT_TRUE(CEngineMatch::PrepareEngine(engine, player));
        const StageWeightTable& expected = *anchors ? free : kept;
        for (int m : {10, 30, 45})
            EXPECT_EQ(
                std::memcmp(engine.m_Perf.StageWeights(m), expected[m].data(), sizeof expected[m]),
                0)
                << anchors << " " << m;
    }
}

TEST_F(EngineMatchOpenings, BadStageWeightFilesAreRefusedWithTheLine) {
    std::string good = FitText([](int) { return 1.5; });
    const size_t line2 = good.find("\r\n") + 2;
    struct Case {
        std::string m_strText;
        const char* m_pExpected;
    } cases[] = {
        {good.substr(0, good.rfind("// 59")) + "// 58\r\n", "line 40"},
        {good.substr(line2), "line 1"},
        {good.substr(0, line2) + "1.0, x, " + good.substr(line2 + 16), "line 2"},
        {good + good.substr(0, line2), "line 41"},
        {good.substr(0, line2), "1 lines instead of 40"},
        {"", "0 lines instead of 40"},
    };
    for (const Case& c : cases) {
        const std::string path = Write("bad.txt", c.m_strText);
        StageWeightTable table{};
        table[30][0] = 7;
        std::string error;
        EXPECT_FALSE(ReadStageWeights(path, true, table, error));
        EXPECT_NE(error.find(c.m_pExpected), std::string::npos) << error;
        EXPECT_EQ(table[30][0], 7); // left alone
    }
    std::string error;
    StageWeightTable table{};
    EXPECT_FALSE(ReadStageWeights(m_strDir + "none.txt", true, table, error));
    EXPECT_NE(error.find("none.txt"), std::string::npos);
}

// ---- a small match of real games ----

// Replays a text record from the start by the rules: the letter's case names
// the mover, who must be the side to move or, when that side has no move,
// its opponent. Answers the final board through out.
::testing::AssertionResult ReplaysLegally(const std::string& record, CRevBoard& out) {
    CRevBoard board;
    board.Init();
    int colour = BLACK;
    for (size_t i = 0; i + 1 < record.size(); i += 2) {
        const int mover = std::isupper(static_cast<unsigned char>(record[i])) ? BLACK : WHITE;
        const int square = ParseSquare(record.c_str() + i);
        if (mover != colour) {
            if (board.HasMove(colour))
                return ::testing::AssertionFailure()
                       << "move " << i / 2 + 1 << ": passed with a move";
            colour = mover;
        }
        if (square < 0 || !board.CanPut(square, colour))
            return ::testing::AssertionFailure() << "move " << i / 2 + 1 << " is not legal";
        board.Put(square, colour);
        colour = 3 - colour;
    }
    if (board.HasMove(BLACK) || board.HasMove(WHITE))
        return ::testing::AssertionFailure() << "the game ended while a side could still move";
    out = board;
    return ::testing::AssertionSuccess();
}

TEST(EngineMatchGames, TwoOpeningsAtLevelOnePlayFourWholeGames) {
    std::vector<SMatchOpening> openings(2);
    std::string error;
    ASSERT_TRUE(CEngineMatch::ParseOpening("f5d6c4d3c2b3b4b5", openings[0], error));
    ASSERT_TRUE(CEngineMatch::ParseOpening("f5f4g3g6f3g4e3e2", openings[1], error));
    SMatchPlayer player;
    ASSERT_TRUE(CEngineMatch::ParsePlayer("level=1,nodata", player, error));

    CEngineMatch match(player, player);
    int calls = 0;
    int lastDone = 0;
    match.m_Progress = [&](const SMatchGame&, int done, int total) {
        calls++;
        EXPECT_EQ(total, 4);
        EXPECT_EQ(done, lastDone + 1);
        lastDone = done;
    };
    ASSERT_TRUE(match.Run(openings, 2, error)) << error;
    EXPECT_EQ(calls, 4);
    ASSERT_EQ(match.m_Games.size(), 4u);

    int wins = 0, draws = 0, losses = 0;
    for (size_t i = 0; i < match.m_Games.size(); i++) {
        const SMatchGame& game = match.m_Games[i];
        SCOPED_TRACE("game " + std::to_string(i) + " " + game.m_strRecord);
        ASSERT_TRUE(game.m_strError.empty()) << game.m_strError;
        EXPECT_EQ(game.m_nOpening, static_cast<int>(i / 2));
        EXPECT_EQ(game.m_bAIsBlack, i % 2 == 0);
        ASSERT_EQ(game.m_strRecord.compare(0, 16,
                                           openings[i / 2].m_strText == "f5d6c4d3c2b3b4b5"
                                               ? "F5d6C4d3C2b3B4b5"
                                               : "F5f4G3g6F3g4E3e2"),
                  0);
        EXPECT_EQ(static_cast<int>(game.m_strRecord.size()) / 2, 8 + game.m_nEngineMoves);

        CRevBoard replayed;
        ASSERT_TRUE(ReplaysLegally(game.m_strRecord, replayed));
        EXPECT_EQ(0, std::memcmp(replayed.m_cCell, game.m_Board.m_cCell, sizeof replayed.m_cCell));
        EXPECT_EQ(game.m_nDiff, replayed.m_nBlack - replayed.m_nWhite);
        EXPECT_EQ(game.DiffForA(), game.m_bAIsBlack ? game.m_nDiff : -game.m_nDiff);
        (game.DiffForA() > 0 ? wins : game.DiffForA() < 0 ? losses : draws)++;
    }
    EXPECT_EQ(wins + draws + losses, 4);

    // The same settings on both sides play the same game twice from each
    // opening, so A's two results cancel.
    for (size_t i = 0; i < 4; i += 2) {
        EXPECT_EQ(match.m_Games[i].m_strRecord, match.m_Games[i + 1].m_strRecord);
        EXPECT_EQ(match.m_Games[i].DiffForA(), -match.m_Games[i + 1].DiffForA());
    }
    EXPECT_EQ(wins, losses);
}

TEST(EngineMatchGames, EachSideSearchesWithItsOwnSettings) {
    // Level 2 against level 1: in both games, whichever colour A holds, A
    // searches deeper and solves earlier, so it counts more nodes than B.
    std::vector<SMatchOpening> openings(1);
    std::string error;
    ASSERT_TRUE(CEngineMatch::ParseOpening("f5f6d3c5d6c7b5e3", openings[0], error));
    SMatchPlayer a, b;
    ASSERT_TRUE(CEngineMatch::ParsePlayer("level=2,nodata", a, error));
    ASSERT_TRUE(CEngineMatch::ParsePlayer("level=1,nodata", b, error));
    CEngineMatch match(a, b);
    ASSERT_TRUE(match.Run(openings, 1, error)) << error;
    ASSERT_EQ(match.m_Games.size(), 2u);
    for (const SMatchGame& game : match.m_Games) {
        ASSERT_TRUE(game.m_strError.empty()) << game.m_strError;
        EXPECT_GT(game.m_nNodes[1], 0);
        EXPECT_GT(game.m_nNodes[0], game.m_nNodes[1]) << (game.m_bAIsBlack ? "A black" : "A white");
    }
}

TEST(EngineMatchGames, LevelElevenPlaysOnTheClockTheMatchGivesIt) {
    // Level 11 on a clock of 0.02 minutes: 1.2 seconds for a whole game
    // whose fifteen minutes it shares out move by move. Without its clock
    // it would search to the end of the game from every position; with it,
    // each side stays within its 1.2 seconds (up to 50 ms a move aside for
    // what a decision does before and after its search, on a slow sanitizer
    // build), and the game reaches its end with a move at every turn.
    SMatchOpening opening;
    std::string error;
    ASSERT_TRUE(CEngineMatch::ParseOpening("f5d6c3d3c4f4", opening, error));
    SMatchPlayer player;
    ASSERT_TRUE(CEngineMatch::ParsePlayer("level=11,book=0,nodata", player, error));
    EXPECT_EQ(CEngineMatch::ClockScale(player), 1.0);
    player.m_dClockMinutes = 0.02;
    EXPECT_DOUBLE_EQ(CEngineMatch::ClockScale(player), 0.02 / 15);
    SMatchPlayer lower = player;
    lower.m_nLevel = 10;
    EXPECT_EQ(CEngineMatch::ClockScale(lower), 1.0);

    CQuietMessages quiet;
    CRevEngine engineA, engineB;
    ASSERT_TRUE(CEngineMatch::PrepareEngine(engineA, player));
    ASSERT_TRUE(CEngineMatch::PrepareEngine(engineB, player));
    CMessageQueue queue;
    const SMatchGame game =
        CEngineMatch::PlayGame(opening, true, engineA, player, engineB, player, queue);
    engineA.Stop();
    engineB.Stop();
    ASSERT_TRUE(game.m_strError.empty()) << game.m_strError;
    CRevBoard replayed;
    ASSERT_TRUE(ReplaysLegally(game.m_strRecord, replayed));
    EXPECT_EQ(game.m_nDiff, replayed.m_nBlack - replayed.m_nWhite);
    // Each engine was given the scaled clock and kept to it.
    EXPECT_DOUBLE_EQ(engineA.GetRequest().m_dClockScale, 0.02 / 15);
    EXPECT_DOUBLE_EQ(engineB.GetRequest().m_dClockScale, 0.02 / 15);
    EXPECT_GT(game.m_nNodes[0], 0);
    EXPECT_GT(game.m_nNodes[1], 0);
    for (double seconds : game.m_dSeconds)
        EXPECT_LT(seconds, 0.02 * 60 + 0.05 * 32);
}

} // namespace
