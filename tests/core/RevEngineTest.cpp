// The engine's state: the level table and Configure, the schedule of level 11,
// the stop poll and the time limit of CheckAbort, the message packing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "book/Book.h"
#include "core/BoardText.h"
#include "core/RevBoard.h"
#include "engine/RevEngine.h"
#include "platform/ProgramDir.h"

#include "EngineTestAccess.h"
#include "TestSupport.h"

using namespace test_support;

namespace {

class RevEngineTest : public SharedEngineTest {
  protected:
    void SetUp() override {
        CRevEngine& e = *s_pEngine;
        m_Board.Init();
        SEngineTestAccess::Request(e).m_pBoard = &m_Board;
        SEngineTestAccess::Request(e).m_bStudy = 0;
        e.m_nSpeed = e.m_nRefSpeed;
        SEngineTestAccess::Request(e).m_nTimeUsed = -1;
        SEngineTestAccess::Request(e).m_bForceWinLoss =
            SEngineTestAccess::Request(e).m_bForceExact = 0;
        e.m_bTimeControl = e.m_bTimeOut = 0;
        e.m_nAbort = 0;
        e.m_nPoll = 0;
    }

    CRevBoard m_Board;
};

TEST_F(RevEngineTest, ConstructionDefaults) {
    CRevEngine& e = *s_pEngine;
    EXPECT_EQ(SEngineTestAccess::Request(e).m_nColor, 1);
    EXPECT_EQ(SEngineTestAccess::Request(e).m_nBookMode, 4);
    EXPECT_EQ(SEngineTestAccess::Request(e).m_nFirstPut, 2);
    EXPECT_EQ(e.m_nLastMode, 0);
    EXPECT_EQ(e.m_bBusy.load(), 0);
    EXPECT_EQ(e.m_nRefSpeed, ENGINE_REF_SPEED);
    EXPECT_GT(e.m_nSpeed, 1);
    EXPECT_EQ(e.m_Hash.m_nSize, 1 << 20);
    EXPECT_EQ(e.m_Hash.m_nCount, 0);
}

TEST_F(RevEngineTest, ScheduleOfLevel11) {
    const int* s = s_pEngine->m_nSchedule;
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(s[1], 5);
    EXPECT_EQ(s[10], 50);
    EXPECT_EQ(s[11], 75);
    EXPECT_EQ(s[20], 300);
    EXPECT_EQ(s[41], 825);
    EXPECT_EQ(s[42], 829);
    EXPECT_EQ(s[50], 861);
    EXPECT_EQ(s[60], 901);
    EXPECT_EQ(s[63], 913);
}

struct ConfigureCase {
    const char* name;
    int level;
    int moveNo;
    int speedNum, speedDen; // m_nSpeed = reference x num / den
    int timeUsed;
    int study;
    int forceWinLoss, forceExact;
    // expected
    int depth, winLoss, exact, timeControl;
};

class ConfigureTest : public RevEngineTest, public ::testing::WithParamInterface<ConfigureCase> {};

TEST_P(ConfigureTest, Sets) {
    const ConfigureCase& c = GetParam();
    CRevEngine& e = *s_pEngine;
    m_Board.m_nMoveNo = c.moveNo;
    SEngineTestAccess::Request(e).m_nLevel = c.level;
    e.m_nSpeed = static_cast<int>(static_cast<long long>(e.m_nRefSpeed) * c.speedNum / c.speedDen);
    SEngineTestAccess::Request(e).m_nTimeUsed = c.timeUsed;
    SEngineTestAccess::Request(e).m_bStudy = c.study;
    SEngineTestAccess::Request(e).m_bForceWinLoss = c.forceWinLoss;
    SEngineTestAccess::Request(e).m_bForceExact = c.forceExact;
    e.m_nSolveThreads = 1;
    e.Configure();
    e.m_nSolveThreads = 0;
    EXPECT_EQ(e.m_nDepth, c.depth);
    EXPECT_EQ(e.m_bWinLoss, c.winLoss);
    EXPECT_EQ(e.m_bExact, c.exact);
    EXPECT_EQ(e.m_bTimeControl, c.timeControl);
}

INSTANTIATE_TEST_SUITE_P(
    RevEngine, ConfigureTest,
    ::testing::Values(
        // name, level, move, speed num/den, used, study, forced wl/ex -> depth, wl, ex, clock
        ConfigureCase{"Level1Move55", 1, 55, 1, 1, -1, 0, 0, 0, 1, 0, 0, 0},
        ConfigureCase{"Level1Move56", 1, 56, 1, 1, -1, 0, 0, 0, 1, 0, 1, 0},
        ConfigureCase{"Level5Move47", 5, 47, 1, 1, -1, 0, 0, 0, 5, 0, 0, 0},
        ConfigureCase{"Level5Move48", 5, 48, 1, 1, -1, 0, 0, 0, 5, 0, 1, 0},
        ConfigureCase{"Level8Move61", 8, 61, 1, 1, -1, 0, 0, 0, 8, 0, 1, 0},
        ConfigureCase{"Level9Move41", 9, 41, 1, 1, -1, 0, 0, 0, 9, 0, 0, 0},
        ConfigureCase{"Level9Move42", 9, 42, 1, 1, -1, 0, 0, 0, 9, 1, 0, 0},
        ConfigureCase{"Level9Move43", 9, 43, 1, 1, -1, 0, 0, 0, 9, 1, 0, 0},
        ConfigureCase{"Level9Move44", 9, 44, 1, 1, -1, 0, 0, 0, 9, 0, 1, 0},
        ConfigureCase{"Level10Move40", 10, 40, 1, 1, -1, 0, 0, 0, 9, 1, 0, 0},
        ConfigureCase{"Level10Move42", 10, 42, 1, 1, -1, 0, 0, 0, 9, 0, 1, 0},
        ConfigureCase{"LevelZeroActsAsLevel1", 0, 56, 1, 1, -1, 0, 0, 0, 1, 0, 1, 0},
        // level 11 without a clock: only the speed adjustment
        ConfigureCase{"Level11ReferenceSpeed", 11, 39, 1, 1, -1, 0, 0, 0, 10, 0, 0, 0},
        ConfigureCase{"Level11Move40", 11, 40, 1, 1, -1, 0, 0, 0, 10, 1, 0, 0},
        ConfigureCase{"Level11JustBelowTriple", 11, 39, 299, 100, -1, 0, 0, 0, 10, 0, 0, 0},
        ConfigureCase{"Level11TripleSpeedDeeper", 11, 38, 3, 1, -1, 0, 0, 0, 11, 0, 0, 0},
        ConfigureCase{"Level11TripleSpeedWinLoss39", 11, 39, 3, 1, -1, 0, 0, 0, 11, 1, 0, 0},
        ConfigureCase{"Level11TripleSpeedExact41", 11, 41, 3, 1, -1, 0, 0, 0, 11, 0, 1, 0},
        ConfigureCase{"Level11QuarterSpeed", 11, 40, 1, 4, -1, 0, 0, 0, 9, 0, 0, 0},
        ConfigureCase{"Level11QuarterSpeedWinLoss41", 11, 41, 1, 4, -1, 0, 0, 0, 9, 1, 0, 0},
        ConfigureCase{"Level11FastClampedToPlus2", 11, 38, 100, 1, -1, 0, 0, 0, 12, 1, 0, 0},
        ConfigureCase{"Level11SlowClampedToMinus2", 11, 41, 1, 100, -1, 0, 0, 0, 8, 0, 0, 0},
        // level 11 on its clock (one solve thread): the midgame deepens by
        // time to the end of the game at most, a solve starts where its
        // estimate fits the budget, exact before win/loss
        ConfigureCase{"ClockDeepensByTime", 11, 30, 1, 1, 500, 0, 0, 0, 31, 0, 0, 1},
        ConfigureCase{"ClockNoSpeedAdjustment", 11, 20, 100, 1, 250, 0, 0, 0, 41, 0, 0, 1},
        ConfigureCase{"ClockTooManyEmptiesToSolve", 11, 31, 1, 1, 515, 0, 0, 0, 30, 0, 0, 1},
        ConfigureCase{"ClockWinLossFitsExactNot", 11, 35, 1, 1, 600, 0, 0, 0, 26, 1, 0, 1},
        ConfigureCase{"ClockExactFits", 11, 40, 1, 1, 600, 0, 0, 0, 21, 0, 1, 1},
        ConfigureCase{"ClockExactBeforeTheTable", 11, 38, 1, 1, 700, 0, 0, 0, 23, 0, 1, 1},
        // out of time: the table's solve stays, the midgame has no budget
        ConfigureCase{"ClockOutOfTimeKeepsTheTable", 11, 45, 1, 1, 2000, 0, 0, 0, 16, 0, 1, 1},
        ConfigureCase{"ClockOutOfTimeWinLossByTable", 11, 40, 1, 1, 2000, 0, 0, 0, 21, 1, 0, 1},
        // forced modes are kept whatever the clock says
        ConfigureCase{"ForcedWinLossKept", 11, 40, 1, 1, 100, 0, 1, 0, 21, 1, 0, 1},
        ConfigureCase{"ForcedExactKept", 11, 45, 1, 1, 2000, 0, 0, 1, 16, 0, 1, 1},
        ConfigureCase{"ForcedExactEarly", 3, 20, 1, 1, -1, 0, 0, 1, 3, 0, 1, 0},
        ConfigureCase{"ForcedWinLossOverridesTable", 5, 50, 1, 1, -1, 0, 1, 0, 5, 1, 0, 0},
        // study settings, whatever the level
        ConfigureCase{"StudyMove40", 3, 40, 1, 1, -1, 1, 0, 0, 7, 0, 0, 0},
        ConfigureCase{"StudyMove41", 9, 41, 1, 1, -1, 1, 0, 0, 7, 1, 0, 0},
        ConfigureCase{"StudyMove43", 1, 43, 1, 1, -1, 1, 0, 0, 7, 0, 1, 0}),
    [](const ::testing::TestParamInfo<ConfigureCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(RevEngineTest, EachLevelSearchesItsDepthAndSolvesFromItsMove) {
    // What Configure does over a game at the reference speed without a
    // clock: the depth of the midgame, the first move searched for win/loss
    // only (0: never) and the first move solved exactly.
    struct Row {
        int level, depth, winLossFrom, exactFrom;
    };
    const Row rows[] = {{1, 1, 0, 56},  {2, 2, 0, 54},   {3, 3, 0, 52},   {4, 4, 0, 50},
                        {5, 5, 0, 48},  {6, 6, 0, 46},   {7, 7, 0, 45},   {8, 8, 0, 44},
                        {9, 9, 42, 44}, {10, 9, 40, 42}, {11, 10, 40, 42}};
    CRevEngine& e = *s_pEngine;
    auto configure = [&](int level, int move) {
        m_Board.m_nMoveNo = move;
        SEngineTestAccess::Request(e).m_nLevel = level;
        e.m_nSpeed = e.m_nRefSpeed;
        SEngineTestAccess::Request(e).m_nTimeUsed = -1;
        SEngineTestAccess::Request(e).m_bStudy = 0;
        SEngineTestAccess::Request(e).m_bForceWinLoss =
            SEngineTestAccess::Request(e).m_bForceExact = 0;
        e.Configure();
    };
    for (const Row& r : rows) {
        int winLossFrom = 0, exactFrom = 0;
        for (int move = 1; move <= 60; move++) {
            configure(r.level, move);
            if (move == 20) {
                EXPECT_EQ(e.m_nDepth, r.depth) << "level " << r.level;
            }
            if (e.m_bWinLoss && !winLossFrom)
                winLossFrom = move;
            if (e.m_bExact && !exactFrom)
                exactFrom = move;
        }
        EXPECT_EQ(winLossFrom, r.winLossFrom) << "level " << r.level;
        EXPECT_EQ(exactFrom, r.exactFrom) << "level " << r.level;
    }
    // A level above the last plays as the last.
    for (int move : {20, 40, 42}) {
        configure(11, move);
        const int depth = e.m_nDepth, winLoss = e.m_bWinLoss, exact = e.m_bExact;
        configure(12, move);
        EXPECT_EQ(e.m_nDepth, depth) << move;
        EXPECT_EQ(e.m_bWinLoss, winLoss) << move;
        EXPECT_EQ(e.m_bExact, exact) << move;
    }
}

TEST_F(RevEngineTest, StopIsPolledEvery200Calls) {
    CRevEngine& e = *s_pEngine;
    e.m_nPoll = 1;
    e.m_Stop.SetEvent();
    for (int call = 1; call < 200; call++)
        ASSERT_FALSE(e.CheckAbort()) << call;
    EXPECT_EQ(e.m_nAbort, 0);
    EXPECT_TRUE(e.CheckAbort());
    EXPECT_EQ(e.m_nAbort, 1);
    EXPECT_EQ(e.m_nPoll, 201);
    e.m_nAbort = 0;
    e.m_nPoll = 400;
    EXPECT_FALSE(e.CheckAbort()) << "the poll consumed the stop signal";
}

TEST_F(RevEngineTest, TimeLimitOfTheDecision) {
    CRevEngine& e = *s_pEngine;
    m_Board.m_nMoveNo = 30;
    e.m_nPoll = 1;
    e.m_bTimeControl = 1;
    e.m_Watch.Restart();
    e.m_Plan.m_dHardLimit = 60;
    EXPECT_FALSE(e.CheckAbort());
    EXPECT_EQ(e.m_bTimeOut, 0);
    e.m_Plan.m_dHardLimit = 0;
    EXPECT_TRUE(e.CheckAbort());
    EXPECT_EQ(e.m_nAbort, 2);
    EXPECT_EQ(e.m_bTimeOut, 1);

    e.m_nAbort = 0;
    e.m_bTimeOut = 0;
    e.m_bTimeControl = 0;
    EXPECT_FALSE(e.CheckAbort()) << "no clock, no limit";
}

// The engine reads its book from data/ beside the program.
TEST(RevEngineFilesTest, ConstructionLoadsTheBookFromTheProgramDirectory) {
    const std::string dir = MakeTempDir("enginefiles-");
    ASSERT_FALSE(dir.empty());
    std::filesystem::create_directory(dir + "data");
    const uint8_t line[] = {37, 43, 18, 0xFF}; // f5 d6 c3
    {
        CBook book(dir + "data/book.dat", dir + "data/book.txt");
        ASSERT_TRUE(book.Add(line, 4));
        book.CalcValue();
        ASSERT_TRUE(book.Save());
    }
    SetProgramDir(dir);
    {
        CRevEngine engine;
        EXPECT_EQ(engine.m_Book.m_strFile, dir + "data/book.dat");
        EXPECT_EQ(engine.m_Perf.m_strFile, dir + "data/perf.dat");
        const uint8_t prefix[] = {37, 43, 0xFF};
        EXPECT_NE(engine.m_Book.Find(prefix), nullptr);
        EXPECT_EQ(engine.m_Book.CountCell(), 3);
    }
    SetProgramDir("");
    RemoveTempDir(dir);
}

// The solver's order statistics: read from data/order.dat when the whole file
// is there; missing or damaged, the pattern statistics stand in, silently
// (only the solver's speed depends on them), and a solve is still right.
TEST(RevEngineFilesTest, OrderStatisticsFallBackToThePatternStatistics) {
    const std::string source = std::string(PELMORA_SOURCE_DIR) + "/data/";
    const std::string whole = ReadBytes(source + "order.dat");
    ASSERT_GT(whole.size(), 1000u);
    struct SCase {
        const char* m_pName;
        std::string m_strBytes; // empty: no file
        bool m_bOwn;            // the engine orders by the file's statistics
    };
    const SCase cases[] = {
        {"missing", "", false},
        {"cut short", whole.substr(0, whole.size() / 2), false},
        {"whole", whole, true},
    };
    // A position of 14 empty squares (move 47), black to move, and its value.
    CRevBoard board;
    int colour = BLACK;
    ASSERT_TRUE(ParsePositionText(
        "--XXXXX--OOOXX-O-OOOXXOX-OXOXOXXOXXXOXXX--XOXOXX-XXXOOO--OOOOO-- X", board, colour));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        const std::string dir = MakeTempDir("enginefiles-");
        ASSERT_FALSE(dir.empty());
        std::filesystem::create_directory(dir + "data");
        for (const char* name : {"perf.dat", "book.dat"})
            std::filesystem::copy_file(source + name, dir + "data/" + name);
        if (!c.m_strBytes.empty())
            WriteBytes(dir + "data/order.dat", c.m_strBytes);
        SetProgramDir(dir);
        CMessageLog log;
        IMessageHandler* previous = SetMessageHandler(&log);
        {
            CRevEngine engine;
            EXPECT_TRUE(log.m_Texts.empty()) << log.m_Texts.front();
            EXPECT_EQ(engine.m_pOrderPerf, c.m_bOwn ? &engine.m_OrderPerf : &engine.m_Perf);
            const uint64_t own = board.Bits(colour), opp = board.Bits(Opponent(colour));
            EXPECT_EQ(engine.m_Solver.Search(engine, own, opp, -64, 64), 18);
        }
        SetMessageHandler(previous);
        SetProgramDir("");
        RemoveTempDir(dir);
    }
}

// The table's keys are the first numbers drawn after the generator's state
// at construction; the engine seeds the generator only afterwards.
TEST(RevEngineFilesTest, TableKeysAreDrawnBeforeTheEngineSeeds) {
    SetRandomState(4242);
    CRevEngine engine;
    const uint32_t afterEngine = GetRandomState();
    SetRandomState(4242);
    CRevHash expected;
    EXPECT_NE(afterEngine, GetRandomState())
        << "the engine seeds the generator after drawing the keys";
    for (int s = 0; s < 64; s++) {
        ASSERT_EQ(engine.m_Hash.m_nKeyA[s], expected.m_nKeyA[s]) << s;
        ASSERT_EQ(engine.m_Hash.m_nKeyB[s], expected.m_nKeyB[s]) << s;
    }
}

TEST(EngineMessageTest, PacksSerialAndValue) {
    const struct {
        uint32_t serial;
        int value;
    } cases[] = {{1, 37}, {0xFFFFFFFFu, 0}, {7, 100}, {12345, 63}, {2, -1}};
    for (const auto& c : cases) {
        intptr_t lParam = MakeEngineMessage(c.serial, c.value);
        EXPECT_EQ(EngineMessageSerial(lParam), c.serial);
        EXPECT_EQ(EngineMessageValue(lParam), c.value);
    }
}

} // namespace
