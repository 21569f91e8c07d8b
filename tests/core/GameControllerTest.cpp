/*
 * Plays whole games through the game controller and checks what it does to the document, the
 * screen, the message boxes and the engine. The fixture joins a real document to a controller
 * whose engine calls are recorded instead of run, so the tests also supply the moves of computer
 * players. The fake screen, the box recorder and the controller write to one shared log, which
 * lets a test compare the order of events across them. A test sets options on the document, calls
 * NewGame, plays squares through ApplyMove, and shifts the start of the move watch instead of
 * waiting.
 */
#include "game/GameController.h"
#include "game/GameScreen.h"
#include "platform/MessageBox.h"
#include "platform/PerfCounter.h"
#include "platform/ProgramDir.h"
#include "records/PelmoraDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <regex>

#include "TestSupport.h"

using namespace test_support;

namespace {

// Real games, checked move by move against the rules:
// no pass; white wins 40 to 24 on a full board.
const char* const WHITE_40_24 =
    "f5d6c6f4d3g5f6d2c5g7c4b6h5e3e7f7c7h6h7b4b3b2a4b5a3d8d7e8a7f8b1a5g3h8g6f3g4a2e6c2f2e2g8h4"
    "c3f1a6b7a1h2c8a8h3b8g2d1e1g1h1c1";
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

// The arguments of one StartThinking call, kept together so that a single expectation can compare
// a whole request. In the requests checked below, a timeUsed of 0 or more belongs to a computer
// player's own move, and -1 marks an analysis for the evaluation display.
struct SearchRequest {
    int color, level, random, timeUsed, allMoves;
    bool operator==(const SearchRequest&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SearchRequest; without it a failed comparison would print raw bytes.
void PrintTo(const SearchRequest& s, std::ostream* os) {
    *os << "{color " << s.color << ", level " << s.level << ", random " << s.random << ", timeUsed "
        << s.timeUsed << ", allMoves " << s.allMoves << "}";
}

// One log of everything the controller does to the outside, in order.
struct EventLog {
    std::vector<std::string> events;
    void Add(const std::string& e) { events.push_back(e); }
    int Count(const std::string& e) const {
        return int(std::count(events.begin(), events.end(), e));
    }
    // Gives the place of the first event equal to e, or -1 if there is none. As -1 is below any
    // real index, an EXPECT_LT on two places does not show that the first event happened; that
    // takes a check of its own.
    int IndexOf(const std::string& e) const {
        auto it = std::find(events.begin(), events.end(), e);
        return it == events.end() ? -1 : int(it - events.begin());
    }
};

struct FakeScreen : IGameScreen {
    EventLog& log;
    explicit FakeScreen(EventLog& l) : log(l) {}
    void AnimateFlip(int square, const CRevBoard& before, std::function<void()> then) override {
        log.Add("AnimateFlip " + SquareName(square));
        // Shows which board the screen was given: for the first move the number is 1, so it is the
        // position before the move. The number is copied because the reference need not outlive
        // the call.
        m_nBeforeMoveNo = before.m_nMoveNo;
        // Run at once, so the controller's follow-up to the animation is finished when ApplyMove
        // returns. The flip is logged first, which puts the events of the follow-up after it.
        then();
    }
    void DrawStatus() override { log.Add("DrawStatus"); }
    void DrawClock() override { log.Add("DrawClock"); }
    void DrawLastMove(bool on) override { log.Add(on ? "LastMove on" : "LastMove off"); }
    void RedrawBoardWithoutHints() override { log.Add("RedrawBoard"); }
    void RedrawAllViews() override { log.Add("RedrawAll"); }
    void RebuildBreakdown() override { log.Add("Breakdown"); }
    void ReplaceClockTimer(int periodMs) override { log.Add("Timer " + std::to_string(periodMs)); }
    int m_nBeforeMoveNo = 0;
};

// Answers with IDOK straight away, so no test waits for a user. The caption is ignored. The text
// goes into texts, for its wording and count, and into the shared log, for its place among the
// drawing events.
struct BoxRecorder : IMessageHandler {
    EventLog& log;
    std::vector<std::string> texts;
    std::vector<unsigned> types;
    explicit BoxRecorder(EventLog& l) : log(l) {}
    int Show(const std::string& text, const std::string&, unsigned type) override {
        texts.push_back(text);
        types.push_back(type);
        log.Add("Box " + text);
        return IDOK;
    }
};

// Records the engine calls in place of making them. No search runs, so no move comes back by
// itself: the document stays in STATE_THINK until the test passes the computer's move to
// ApplyMove.
class TestController : public CGameController {
  public:
    TestController(CPelmoraDoc& doc, IGameScreen& screen, EventLog& log)
        : CGameController(doc, screen), m_Log(log) {}
    std::vector<SearchRequest> m_Searches;

  protected:
    void StartThinking(int color, int level, int random, int timeUsed, int allMoves) override {
        m_Searches.push_back({color, level, random, timeUsed, allMoves});
        // The log gets the colour alone, enough for checks of order; the full arguments are in
        // m_Searches.
        m_Log.Add("Search " + std::to_string(color));
    }
    void StopEngine() override { m_Log.Add("Stop"); }
    void ResetEngine() override { m_Log.Add("Reset"); }
    void ClearWinFlags() override { m_Log.Add("ClearWin"); }

  private:
    EventLog& m_Log;
};

class GameControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_strDir = MakeTempDir("gamecontroller-");
        // A fatal failure here skips the test body, but TearDown still runs, with m_pPrevious at
        // its initial null.
        ASSERT_FALSE(m_strDir.empty());
        SetProgramDir(m_strDir);
        // The earlier handler is kept so that TearDown can put it back before m_Boxes is
        // destroyed; otherwise the program would be left with a dangling pointer.
        m_pPrevious = SetMessageHandler(&m_Boxes);
        m_pDoc = std::make_unique<CPelmoraDoc>();
        // The tests look for rec.txt in this directory. It has to be new for each test, because
        // some check that the file is absent and others that it holds exactly one line.
        m_pDoc->m_strDir = m_strDir;
        m_pCtl = std::make_unique<TestController>(*m_pDoc, m_Screen, m_Log);
    }
    void TearDown() override {
        SetMessageHandler(m_pPrevious);
        SetProgramDir("");
        RemoveTempDir(m_strDir);
    }

    // Levels, random flags and the display option have to be set on the document before this call,
    // because OnInitialUpdate can start a search at once, as it does when the computer has black.
    void NewGame(int mode) {
        Doc().m_nMode = mode;
        Doc().ResetGame();
        m_pCtl->OnInitialUpdate();
    }
    // Forgets what was recorded and leaves the game alone, so a test can play up to the position
    // it needs and then check the next step by itself. The screen's m_nBeforeMoveNo is not reset.
    void ClearLog() {
        m_Log.events.clear();
        m_Boxes.texts.clear();
        m_Boxes.types.clear();
        m_pCtl->m_Searches.clear();
    }
    // Plays moves given as squares ("f5d6"), whoever is to move; stops at the first refused one.
    bool Play(const char* moves, int count = 60) {
        // Takes two characters per move and ends at the end of the string or after count moves,
        // whichever comes first; both give true. The default of 60 is the number of free squares
        // at the start. A pass has no entry in the string, since the controller works out whose
        // turn it is.
        for (int i = 0; moves[2 * i] && i < count; i++) {
            char name[3] = {moves[2 * i], moves[2 * i + 1], 0};
            if (!m_pCtl->ApplyMove(ParseSquare(name)))
                return false;
        }
        return true;
    }
    // Makes the move watch read about seconds from now on.
    void Elapse(double seconds) {
        CStopWatch& watch = m_pCtl->m_MoveWatch;
        // Moves the start back by seconds times the ticks per second: at 1000 ticks per second,
        // 7.0 puts it 7000 ticks before now. Real time goes on running, so the clock checks allow
        // a tolerance. A second call replaces the first and does not add to it.
        watch.m_llStart = QueryPerformanceCounter() - int64_t(seconds * double(watch.m_llFreq));
    }
    std::string LogBytes() { return ReadBytes(m_strDir + "rec.txt"); }
    bool LogExists() { return std::filesystem::exists(m_strDir + "rec.txt"); }
    CPelmoraDoc& Doc() { return *m_pDoc; }
    TestController& Ctl() { return *m_pCtl; }

    std::string m_strDir;
    // Must stay above m_Screen and m_Boxes, which bind references to it when they are built;
    // members are built in the order of declaration.
    EventLog m_Log;
    FakeScreen m_Screen{m_Log};
    BoxRecorder m_Boxes{m_Log};
    IMessageHandler* m_pPrevious = nullptr;
    // Declared before the controller, which is built on a reference to it, so the controller is
    // destroyed first.
    std::unique_ptr<CPelmoraDoc> m_pDoc;
    std::unique_ptr<TestController> m_pCtl;
};

// ---- starting a game ----------------------------------------------------

TEST_F(GameControllerTest, InitialUpdateStartsTheComputerOnlyWhenItMovesFirst) {
    NewGame(MODE_YOU_BLACK);
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);
    EXPECT_TRUE(Ctl().m_Searches.empty());
    // Compares the whole list, so an extra, missing or reordered event fails as well.
    EXPECT_EQ(m_Log.events,
              (std::vector<std::string>{"Stop", "Reset", "Breakdown", "Timer 1000", "RedrawAll"}));

    ClearLog();
    Doc().m_nBlackLevel = 7;
    Doc().m_bBlackRandom = 1;
    NewGame(MODE_YOU_WHITE);
    EXPECT_EQ(Doc().m_nState, STATE_THINK);
    ASSERT_EQ(Ctl().m_Searches.size(), 1u);
    EXPECT_EQ(
        Ctl().m_Searches[0],
        (SearchRequest{.color = BLACK, .level = 7, .random = 1, .timeUsed = 0, .allMoves = 0}));
    EXPECT_LT(m_Log.IndexOf("Reset"), m_Log.IndexOf("Search 1"));

    // A person to move with the evaluation display on: an analysis search.
    ClearLog();
    Doc().m_bShowEval = 1;
    // Black's level 7 and random flag are still set from the step above. Level 4 and random 0 in
    // the request therefore show that an analysis takes m_nLevelR and not the player's settings;
    // m_bNoCut arrives as allMoves.
    Doc().m_nLevelR = 4;
    Doc().m_bNoCut = 1;
    NewGame(MODE_HUMANS);
    ASSERT_EQ(Ctl().m_Searches.size(), 1u);
    EXPECT_EQ(
        Ctl().m_Searches[0],
        (SearchRequest{.color = BLACK, .level = 4, .random = 0, .timeUsed = -1, .allMoves = 1}));
}

// ---- moves and turns ----------------------------------------------------

TEST_F(GameControllerTest, HumansTakeTurnsWithoutSearches) {
    NewGame(MODE_HUMANS);
    ClearLog();
    ASSERT_TRUE(Play("f5"));
    EXPECT_EQ(Doc().m_nTurn, WHITE);
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);
    // Each side starts with two discs. f5 adds a black one and turns e5, which gives 4 to 1.
    EXPECT_EQ(Doc().m_nBlack, 4);
    EXPECT_EQ(Doc().m_nWhite, 1);
    // The mark of the last move goes off before anything else is drawn and comes on again after
    // the flip.
    EXPECT_EQ(m_Log.events, (std::vector<std::string>{"LastMove off", "Breakdown", "DrawStatus",
                                                      "AnimateFlip f5", "LastMove on"}));
    EXPECT_EQ(m_Screen.m_nBeforeMoveNo, 1);
    ASSERT_TRUE(Play("d6"));
    EXPECT_EQ(Doc().m_nTurn, BLACK);
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);
    EXPECT_TRUE(Ctl().m_Searches.empty());

    // With the display on, each move starts an analysis for the next person.
    Doc().m_bShowEval = 1;
    ASSERT_TRUE(Play("c3"));
    ASSERT_EQ(Ctl().m_Searches.size(), 1u);
    EXPECT_EQ(Ctl().m_Searches[0].color, WHITE);
    EXPECT_EQ(Ctl().m_Searches[0].timeUsed, -1);
}

TEST_F(GameControllerTest, RefusesIllegalMovesAndMovesOutsideAGame) {
    NewGame(MODE_HUMANS);
    ClearLog();
    // Squares count from 0 at a1 along the rows, so d4 is 3 * 8 + 3 = 27 and the last square is
    // 63. The values -1 and 64 lie just outside the board at either end.
    EXPECT_FALSE(Ctl().ApplyMove(0));  // a1: no flips
    EXPECT_FALSE(Ctl().ApplyMove(27)); // d4: occupied
    EXPECT_FALSE(Ctl().ApplyMove(-1));
    EXPECT_FALSE(Ctl().ApplyMove(64));
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 1);
    EXPECT_TRUE(m_Log.events.empty());
    Ctl().Navigate(NAV_STOP);
    // f5 is a legal first move, so the refusal comes from the stopped state and not from the
    // rules.
    EXPECT_FALSE(Ctl().ApplyMove(ParseSquare("f5")));
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 1);
}

TEST_F(GameControllerTest, PersonAgainstComputerFlipsStateAndSearchesWithTheComputersSettings) {
    Doc().m_nWhiteLevel = 3;
    Doc().m_bWhiteRandom = 1;
    NewGame(MODE_YOU_BLACK);
    // The search gets whole seconds with the fraction cut off: 12.7 arrives as 12.
    Doc().m_dWhiteTime = 12.7;
    ClearLog();
    Elapse(7.0);
    ASSERT_TRUE(Play("f5"));
    EXPECT_NEAR(Doc().m_dBlackTime, 7.0, 0.5);
    EXPECT_EQ(Doc().m_nState, STATE_THINK);
    ASSERT_EQ(Ctl().m_Searches.size(), 1u);
    EXPECT_EQ(
        Ctl().m_Searches[0],
        (SearchRequest{.color = WHITE, .level = 3, .random = 1, .timeUsed = 12, .allMoves = 0}));

    // The computer's reply hands the turn back to the person; no search.
    Elapse(2.0);
    ASSERT_TRUE(Play("d6"));
    // The time on the watch is charged to the side that made the move: 12.7 + 2.0 for white.
    EXPECT_NEAR(Doc().m_dWhiteTime, 14.7, 0.5);
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);
    EXPECT_EQ(Doc().m_nTurn, BLACK);
    EXPECT_EQ(Ctl().m_Searches.size(), 1u);
    // The watch was restarted for the person.
    EXPECT_LT(Ctl().m_MoveWatch.GetSeconds(), 0.5);
}

TEST_F(GameControllerTest, PassMessageForTheComputerHandsTheTurnBack) {
    NewGame(MODE_YOU_BLACK);
    ASSERT_TRUE(Play(WHITE_PASSES_AT_18, 16));
    ClearLog();
    // Sixteen moves are made, so black is to play number 17. The turn passes over white and back
    // to black within this one call, and no search may be started on the way.
    ASSERT_TRUE(Play("h4"));
    ASSERT_EQ(m_Boxes.texts.size(), 1u);
    EXPECT_EQ(m_Boxes.texts[0], "白:置けるところがないのでパスします");
    EXPECT_EQ(m_Boxes.types[0], unsigned(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(Doc().m_nTurn, BLACK);
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);
    EXPECT_TRUE(Ctl().m_Searches.empty());
    // The flips are shown before the message, once.
    EXPECT_EQ(m_Log.Count("AnimateFlip h4"), 1);
    EXPECT_LT(m_Log.IndexOf("AnimateFlip h4"),
              m_Log.IndexOf("Box 白:置けるところがないのでパスします"));
    EXPECT_EQ(Doc().m_cMover[17], BLACK);
}

TEST_F(GameControllerTest, PassOfThePersonKeepsTheComputerThinking) {
    Doc().m_nWhiteLevel = 9;
    NewGame(MODE_YOU_BLACK);
    ASSERT_TRUE(Play(BOTH_STUCK_AFTER_39, 37));
    ASSERT_EQ(Doc().m_nState, STATE_THINK);
    ClearLog();
    ASSERT_TRUE(Play("a2")); // the computer's move 38 leaves the person without a move
    ASSERT_EQ(m_Boxes.texts.size(), 1u);
    EXPECT_EQ(m_Boxes.texts[0], "黒:置けるところがないのでパスします");
    EXPECT_EQ(Doc().m_nTurn, WHITE);
    EXPECT_EQ(Doc().m_nState, STATE_THINK);
    // The state was STATE_THINK before a2 as well, so this request is what shows that the computer
    // was set to work again. Without it the game would stand still, since the search for move 38
    // is over.
    ASSERT_EQ(Ctl().m_Searches.size(), 1u);
    EXPECT_EQ(Ctl().m_Searches[0].color, WHITE);
    EXPECT_EQ(Ctl().m_Searches[0].level, 9);
    EXPECT_EQ(Doc().m_cMover[38], WHITE);
}

TEST_F(GameControllerTest, ComputersPassSilentlyAndADoubleBlockEndsTheGame) {
    Doc().m_nBlackLevel = 2;
    Doc().m_nWhiteLevel = 5;
    Doc().m_bWhiteRandom = 1;
    NewGame(MODE_COMPUTERS);
    ASSERT_TRUE(Play(BOTH_STUCK_AFTER_39, 38));
    ClearLog();
    // After white's move 38 black cannot move: no message, white again.
    EXPECT_EQ(Doc().m_nTurn, WHITE);
    EXPECT_EQ(Doc().m_nState, STATE_THINK);
    ASSERT_TRUE(Play("a4"));
    EXPECT_EQ(Doc().m_nState, STATE_END);
    EXPECT_EQ(Doc().m_bGameOver, 1);
    EXPECT_EQ(m_Log.Count("AnimateFlip a4"), 1);
    ASSERT_EQ(m_Boxes.texts.size(), 1u);
    // There are 42 + 1 = 43 discs, four from the start and one for each of 39 moves. The 21 empty
    // squares are not given to the winner, so the margin is 42 - 1 = 41. The random mark stands at
    // white alone, whose flag is set.
    EXPECT_EQ(m_Boxes.texts[0], "○の41石勝ち!\n  ● ： 1 (Lv2)\n  ○ ： 42 (Lv5 ﾗﾝﾀﾞﾑ)");
    EXPECT_EQ(m_Boxes.types[0], unsigned(MB_OK | MB_ICONINFORMATION));
    // A game between two computers leaves no line in the log file.
    EXPECT_FALSE(LogExists());
    EXPECT_TRUE(Ctl().m_Searches.empty());
}

// ---- the end of the game ------------------------------------------------

TEST_F(GameControllerTest, TwoPeoplePlayAWholeGameWithAPassToADraw) {
    NewGame(MODE_HUMANS);
    ClearLog();
    ASSERT_TRUE(Play(DRAW_32_32));
    EXPECT_EQ(Doc().m_nState, STATE_END);
    EXPECT_EQ(Doc().m_bGameOver, 1);
    // A pass takes no number: the count is 60 although white passed before the last move.
    EXPECT_EQ(Doc().m_nCurrent, 60);
    EXPECT_EQ(Doc().m_nLast, 60);
    ASSERT_EQ(m_Boxes.texts.size(), 2u);
    EXPECT_EQ(m_Boxes.texts[0], "白:置けるところがないのでパスします");
    // Between two people neither side gets a label, so a bare space follows each count.
    EXPECT_EQ(m_Boxes.texts[1], "引き分け\n  ● ： 32 \n  ○ ： 32 ");
    EXPECT_TRUE(Ctl().m_Searches.empty());
    EXPECT_FALSE(LogExists());
    EXPECT_FALSE(Ctl().ApplyMove(0));
}

TEST_F(GameControllerTest, WipeOutEndsTheGameAndLogsOneLine) {
    Doc().m_nWhiteLevel = 3;
    NewGame(MODE_YOU_BLACK);
    ASSERT_TRUE(Play(WIPE_OUT_9, 8));
    ClearLog();
    // Logged as 65, with the fraction cut off. The tenth of a second left over is room for the
    // real time the last move takes.
    Doc().m_dBlackTime = 65.9;
    ASSERT_TRUE(Play("a1"));
    EXPECT_EQ(Doc().m_nState, STATE_END);
    EXPECT_EQ(Doc().m_nWhite, 0);
    ASSERT_EQ(m_Boxes.texts.size(), 1u);
    EXPECT_EQ(m_Boxes.texts[0], "●の13石勝ち!\n  ● ： 13 (あなた)\n  ○ ： 0 (Lv3)");
    EXPECT_EQ(m_Log.Count("AnimateFlip a1"), 1);
    EXPECT_LT(m_Log.IndexOf("DrawStatus"), m_Log.IndexOf("Box " + m_Boxes.texts[0]));
    EXPECT_TRUE(Ctl().m_Searches.empty());

    std::string bytes = LogBytes();
    std::smatch m;
    // The pattern has to match the whole file, so it also proves that there is one line. After the
    // date come the user's colour, the computer's level, the user's seconds, the margin and the
    // moves, with capital letters for black's moves and small ones for white's.
    ASSERT_TRUE(std::regex_match(bytes, m,
                                 std::regex("0\\.1,(\\d+/\\d+/\\d+ \\d+:\\d+:\\d+),B,3,65,13,"
                                            "C4c3C2c5E6d6C6b2A1\r\n")))
        << bytes;
    // Wins are counted by level from index 0, so level 3 is element 2.
    EXPECT_EQ(Doc().m_Results.m_nWin[2], 1);
    EXPECT_EQ(Doc().m_Results.m_nRating, 21); // from 0 against 150: band 6, upset step
}

TEST_F(GameControllerTest, WhiteWinAgainstLevel3IsLoggedFromTheUsersSide) {
    Doc().m_nBlackLevel = 3;
    NewGame(MODE_YOU_WHITE);
    ASSERT_TRUE(Play(WHITE_40_24));
    EXPECT_EQ(Doc().m_nState, STATE_END);
    ASSERT_EQ(m_Boxes.texts.size(), 1u);
    EXPECT_EQ(m_Boxes.texts[0], "○の16石勝ち!\n  ● ： 24 (Lv3)\n  ○ ： 40 (あなた)");
    std::string bytes = LogBytes();
    // The user has white, so the colour is W and the level is the one set for black. The margin
    // that follows is 40 - 24 = 16.
    EXPECT_NE(bytes.find(",W,3,"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(",16,F5d6C6f4D3g5"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1);
    EXPECT_EQ(Doc().m_Results.m_nWin[2], 1);
}

TEST_F(GameControllerTest, AnUnwritableLogIsReportedAndTheGameStillEnds) {
    // Nothing creates this directory, so opening rec.txt in it fails.
    Doc().m_strDir = m_strDir + "no-such-dir/";
    NewGame(MODE_YOU_BLACK);
    ASSERT_TRUE(Play(WIPE_OUT_9));
    EXPECT_EQ(Doc().m_nState, STATE_END);
    ASSERT_EQ(m_Boxes.texts.size(), 2u);
    EXPECT_EQ(m_Boxes.texts[1], m_strDir + "no-such-dir/rec.txt" + "が開けません。");
    // The win is counted even though its line could not be written.
    EXPECT_EQ(Doc().m_Results.m_nWin[0], 1);
}

TEST(GameControllerFormat, LogDateHasNoLeadingZeros) {
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 has to print as 3 and month 11 below
    // as 12.
    when.tm_year = 2015 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 21;
    when.tm_min = 5;
    when.tm_sec = 9;
    EXPECT_EQ(CGameController::FormatLogDate(when), "2015/3/7 21:5:9");
    when.tm_mon = 11;
    when.tm_mday = 31;
    when.tm_hour = 0;
    when.tm_min = 0;
    when.tm_sec = 0;
    EXPECT_EQ(CGameController::FormatLogDate(when), "2015/12/31 0:0:0");
}

// ---- stopping, stepping and resuming ------------------------------------

TEST_F(GameControllerTest, TwoStepsBackFromMove20ThenResume) {
    Doc().m_nBlackLevel = 6;
    NewGame(MODE_YOU_WHITE);
    // Each move takes a second more than the one before, so every history
    // index has its own clocks.
    for (int i = 0; i < 19; i++) {
        Elapse(i + 1);
        // One move per call, at an offset of two characters each, so that the watch can be set
        // before it.
        ASSERT_TRUE(Play(WHITE_40_24 + 2 * i, 1));
    }
    ASSERT_EQ(Doc().m_Board.m_nMoveNo, 20);
    ASSERT_EQ(Doc().m_nState, STATE_INPUT); // move 20 is white's: the person's
    int square18 = ParseSquare("h6"), square19 = ParseSquare("h7");
    ASSERT_EQ(Doc().m_cMoveNo[square18], 18);
    ASSERT_EQ(Doc().m_cMoveNo[square19], 19);

    ClearLog();
    Ctl().Navigate(NAV_BACK);
    Ctl().Navigate(NAV_BACK);
    EXPECT_EQ(Doc().m_nState, STATE_STOP);
    // Stepping back leaves the record whole: m_nLast stays at 19 while m_nCurrent goes from 19 to
    // 17. The board's m_nMoveNo is the number of the next move, one more than m_nCurrent.
    EXPECT_EQ(Doc().m_nLast, 19);
    EXPECT_EQ(Doc().m_nCurrent, 17);
    EXPECT_EQ(std::memcmp(Doc().m_Board.m_cCell, Doc().m_History[17].m_cCell, 64), 0);
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 18);
    EXPECT_EQ(Doc().m_dBlackTime, Doc().m_dBlackTimeAt[17]);
    EXPECT_EQ(Doc().m_dWhiteTime, Doc().m_dWhiteTimeAt[17]);
    // Black made the odd moves up to 17, 81 seconds in all, and white the even ones up to 16, 72
    // seconds. Black's move 19 would bring its clock to 100, so a clock left at the end of the
    // record would show.
    EXPECT_NEAR(Doc().m_dBlackTime, 1 + 3 + 5 + 7 + 9 + 11 + 13 + 15 + 17, 1.0);
    EXPECT_NEAR(Doc().m_dWhiteTime, 2 + 4 + 6 + 8 + 10 + 12 + 14 + 16, 1.0);
    EXPECT_EQ(Doc().m_nBlack, Doc().m_Board.m_nBlack);
    EXPECT_EQ(Doc().m_nTurn, WHITE);
    EXPECT_EQ(m_Log.Count("Stop"), 2);
    EXPECT_EQ(m_Log.Count("ClearWin"), 2);
    EXPECT_TRUE(Ctl().m_Searches.empty());
    // The later moves keep their numbers while stopped.
    EXPECT_EQ(Doc().m_cMoveNo[square18], 18);

    // The clocks stand still while stopped.
    Elapse(30);
    Ctl().OnClockTick();
    EXPECT_EQ(Doc().m_dWhiteTime, Doc().m_dWhiteTimeAt[17]);

    ClearLog();
    Ctl().Resume();
    EXPECT_EQ(Doc().m_nState, STATE_INPUT); // white, the person, is to move
    EXPECT_EQ(Doc().m_bGameOver, 0);
    // Resume cuts the record at the position shown: moves 18 and 19 lose their numbers, while c7,
    // move 17, keeps its own.
    EXPECT_EQ(Doc().m_cMoveNo[square18], 0);
    EXPECT_EQ(Doc().m_cMoveNo[square19], 0);
    EXPECT_EQ(Doc().m_cMoveNo[ParseSquare("c7")], 17);
    EXPECT_TRUE(Ctl().m_Searches.empty());
    EXPECT_EQ(m_Log.IndexOf("RedrawBoard"), 0);
    // Elapse(30) left the watch at half a minute. If Resume did not restart it, white would be
    // charged for time spent while stopped.
    EXPECT_LT(Ctl().m_MoveWatch.GetSeconds(), 0.5);

    // Playing on from here overwrites the record; the computer answers with
    // its own settings and the clock restored from the record.
    ASSERT_TRUE(Play("h6"));
    // The record already held h6 as move 18, yet its end drops from 19 to 18: a move made after
    // Resume discards what came later, even when it repeats the old one.
    EXPECT_EQ(Doc().m_nLast, 18);
    EXPECT_EQ(Doc().m_nState, STATE_THINK);
    ASSERT_EQ(Ctl().m_Searches.size(), 1u);
    EXPECT_EQ(Ctl().m_Searches[0].color, BLACK);
    EXPECT_EQ(Ctl().m_Searches[0].level, 6);
    EXPECT_EQ(Ctl().m_Searches[0].timeUsed, int(Doc().m_dBlackTimeAt[17]));
}

// Stopping keeps the time the side to move has already used, also when the
// stopped position is shown again after stepping away from it.
TEST_F(GameControllerTest, StoppingKeepsTheRunningClock) {
    NewGame(MODE_HUMANS);
    ASSERT_TRUE(Play("f5d6"));
    Elapse(54.0);
    Ctl().Navigate(NAV_STOP);
    EXPECT_NEAR(Doc().m_dBlackTime, 54.0, 0.5);
    Ctl().Navigate(NAV_BACK);
    Ctl().Navigate(NAV_LAST);
    // When d6 was played black's clock stood near 0, so 54 can come only from the time kept at the
    // stop.
    EXPECT_NEAR(Doc().m_dBlackTime, 54.0, 0.5);
    EXPECT_EQ(Doc().m_dWhiteTime, Doc().m_dWhiteTimeAt[2]);
    // Stopped, the clocks stand still.
    Elapse(10.0);
    Ctl().OnClockTick();
    EXPECT_NEAR(Doc().m_dBlackTime, 54.0, 0.5);
}

TEST_F(GameControllerTest, NavigationStaysInsideTheRecord) {
    NewGame(MODE_HUMANS);
    ASSERT_TRUE(Play(WHITE_40_24, 6));
    // Already at the last position, so this must leave m_nCurrent alone; NAV_BACK at position 0
    // below is the same case at the other end.
    Ctl().Navigate(NAV_FORWARD);
    EXPECT_EQ(Doc().m_nCurrent, 6);
    Ctl().Navigate(NAV_FIRST);
    EXPECT_EQ(Doc().m_nCurrent, 0);
    EXPECT_EQ(Doc().m_nTurn, BLACK);
    EXPECT_EQ(Doc().m_nBlack, 2);
    Ctl().Navigate(NAV_BACK);
    EXPECT_EQ(Doc().m_nCurrent, 0);
    Ctl().Navigate(NAV_FORWARD);
    EXPECT_EQ(Doc().m_nCurrent, 1);
    EXPECT_EQ(Doc().m_nTurn, WHITE);
    Ctl().Navigate(NAV_LAST);
    EXPECT_EQ(Doc().m_nCurrent, 6);
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 7);
    EXPECT_EQ(Doc().m_nLast, 6);

    // With the display on each step starts an analysis of the position shown.
    Doc().m_bShowEval = 1;
    Ctl().m_Searches.clear();
    Ctl().Navigate(NAV_BACK);
    ASSERT_EQ(Ctl().m_Searches.size(), 1u);
    // One step back from 6 leaves five moves made, so white is to move.
    EXPECT_EQ(Ctl().m_Searches[0].color, WHITE);
    EXPECT_EQ(Ctl().m_Searches[0].timeUsed, -1);
}

TEST_F(GameControllerTest, SteppingBackAcrossAPassRestoresTheRealMover) {
    NewGame(MODE_HUMANS);
    ASSERT_TRUE(Play(WHITE_PASSES_AT_18, 18)); // black played both 17 and 18
    ASSERT_EQ(Doc().m_Board.m_nMoveNo, 19);
    ASSERT_EQ(Doc().m_nTurn, WHITE);
    Ctl().Navigate(NAV_BACK); // the position after move 17: black was to move again
    EXPECT_EQ(Doc().m_nCurrent, 17);
    // Counting turns by move number would give the even move 18 to white. The turn has to come
    // from who really moved.
    EXPECT_EQ(Doc().m_nTurn, BLACK);
    Ctl().Navigate(NAV_BACK); // after move 16: black to move
    EXPECT_EQ(Doc().m_nTurn, BLACK);
    Ctl().Navigate(NAV_BACK); // after move 15: white to move
    EXPECT_EQ(Doc().m_nTurn, WHITE);
    Ctl().Navigate(NAV_LAST);
    EXPECT_EQ(Doc().m_nTurn, WHITE);

    Ctl().Navigate(NAV_BACK);
    Ctl().Resume();
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);
    EXPECT_EQ(Doc().m_nTurn, BLACK);
    // White has no legal move in this position, so f2 can be accepted only if Resume kept black on
    // turn.
    EXPECT_TRUE(Play("f2")); // black's move 18 again
    EXPECT_EQ(Doc().m_nTurn, WHITE);
}

TEST_F(GameControllerTest, ResumingAtTheFinalPositionDoesNotRestartTheGame) {
    NewGame(MODE_YOU_BLACK);
    ASSERT_TRUE(Play(WIPE_OUT_9));
    // Taken before the stepping, so that the last check can tell whether the same game was logged
    // a second time.
    std::string logged = LogBytes();
    ClearLog();
    Ctl().Navigate(NAV_BACK);
    Ctl().Navigate(NAV_LAST);
    // Neither side can move in this position, so the game returns to its end at once, without
    // another result box.
    Ctl().Resume();
    EXPECT_EQ(Doc().m_nState, STATE_END);
    EXPECT_EQ(Doc().m_bGameOver, 1);
    EXPECT_TRUE(Ctl().m_Searches.empty());
    EXPECT_TRUE(m_Boxes.texts.empty());
    EXPECT_EQ(LogBytes(), logged);
}

// ---- the clocks ---------------------------------------------------------

TEST_F(GameControllerTest, ClockTickRunsTheClockOfTheColourToMove) {
    NewGame(MODE_YOU_BLACK);
    ClearLog();
    Elapse(3.0);
    Ctl().OnClockTick();
    EXPECT_NEAR(Doc().m_dBlackTime, 3.0, 0.2);
    EXPECT_EQ(Doc().m_dWhiteTime, 0.0);
    EXPECT_EQ(m_Log.Count("DrawClock"), 1);
    // The watch was restarted: the next tick adds only the time since.
    Elapse(1.0);
    Ctl().OnClockTick();
    EXPECT_NEAR(Doc().m_dBlackTime, 4.0, 0.2);

    Elapse(0.5);
    ASSERT_TRUE(Play("f5"));
    // 3.0 and 1.0 came from the two ticks and 0.5 from the move itself, which charges the time
    // since the last tick to the player who moved.
    EXPECT_NEAR(Doc().m_dBlackTime, 4.5, 0.2);
    Elapse(2.0);
    Ctl().OnClockTick();
    // White is the computer here: its clock runs on the ticks while it is thinking, and black's
    // stands still.
    EXPECT_NEAR(Doc().m_dWhiteTime, 2.0, 0.2);
    EXPECT_NEAR(Doc().m_dBlackTime, 4.5, 0.2);
}

} // namespace
