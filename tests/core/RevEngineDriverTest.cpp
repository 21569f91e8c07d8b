// The game controller driving the real engine on its worker thread: whole
// games between a person and the computer and between two computers, the
// output lines, the solving commands and the dropping of stale reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PlainSolver.h"
#include "engine/RevEngine.h"
#include "game/EngineDriver.h"
#include "game/GameScreen.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/PerfCounter.h"
#include "platform/ProgramDir.h"
#include "records/PelmoraDoc.h"

#include "TestSupport.h"

using namespace test_support;

namespace {

// A real game, white wins 40 to 24 on a full board.
const char* const kGame =
    "f5d6c6f4d3g5f6d2c5g7c4b6h5e3e7f7c7h6h7b4b3b2a4b5a3d8d7e8a7f8b1a5g3h8g6f3g4a2e6c2f2e2g8h4"
    "c3f1a6b7a1h2c8a8h3b8g2d1e1g1h1c1";

struct QuietScreen : IGameScreen {
    void AnimateFlip(int, const CRevBoard&, std::function<void()> then) override { then(); }
    void DrawStatus() override { m_nStatus++; }
    void DrawClock() override {}
    void DrawLastMove(bool) override {}
    void RedrawBoardWithoutHints() override {}
    void RedrawAllViews() override {}
    void RebuildBreakdown() override {}
    void ReplaceClockTimer(int) override {}
    int m_nStatus = 0;
};

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

class RevEngineDriverTest : public SharedEngineTest {
  protected:
    void SetUp() override {
        m_strDir = MakeTempDir("enginedriver-");
        ASSERT_FALSE(m_strDir.empty());
        SetProgramDir(m_strDir);
        m_pPrevious = SetMessageHandler(&m_Boxes);
        m_pDoc = std::make_unique<CPelmoraDoc>();
        m_pDoc->m_strDir = m_strDir;
        m_pDoc->m_nBookMode = 0;
        m_pDoc->m_nFirstPut = 2;
        m_pDriver = std::make_unique<CEngineDriver>(*m_pDoc, m_Screen, *s_pEngine, m_Queue);
        m_pDriver->m_OutputText = [this](const std::string& text) { m_Output.push_back(text); };
        s_pEngine->m_nLastMode = 0;
    }

    void TearDown() override {
        s_pEngine->Stop();
        SetMessageHandler(m_pPrevious);
        SetProgramDir("");
        RemoveTempDir(m_strDir);
    }

    void NewGame(int mode, int blackLevel, int whiteLevel) {
        m_pDoc->m_nMode = mode;
        m_pDoc->m_nBlackLevel = blackLevel;
        m_pDoc->m_nWhiteLevel = whiteLevel;
        // As the document does before it resets the game: a search reads its board.
        m_pDriver->StopEngine();
        m_pDoc->ResetGame();
        m_pDriver->OnInitialUpdate();
    }

    // Hands one posted message to the driver; false when none came in time.
    bool PumpOne(int timeoutMs, bool* handled = nullptr) {
        PostedMessage msg;
        if (!m_Queue.GetMessage(msg, timeoutMs))
            return false;
        bool used = m_pDriver->OnEngineMessage(msg.m_nMessage, msg.m_wParam, msg.m_lParam);
        if (handled)
            *handled = used;
        if (used && msg.m_nMessage == WM_ENGINE_RESULT)
            m_nResults++;
        return true;
    }

    // Pumps until a result of the current search has been handled.
    bool PumpResult(int timeoutMs = 30000) {
        int before = m_nResults;
        while (m_nResults == before)
            if (!PumpOne(timeoutMs))
                return false;
        return true;
    }

    // Result lines of the output, in order.
    std::vector<std::string> ResultLines() const {
        std::vector<std::string> lines;
        for (const std::string& s : m_Output)
            if (StartsWith(s, "推奨手:"))
                lines.push_back(s);
        return lines;
    }

    std::string RecText() const { return ReadBytes(m_strDir + "rec.txt"); }

    // Black's final margin under best play, by the independent solver.
    static int SolvedMargin(const CRevBoard& b, int colour) {
        uint64_t own = colour == BLACK ? b.m_bbBlack : b.m_bbWhite;
        uint64_t opp = colour == BLACK ? b.m_bbWhite : b.m_bbBlack;
        CPlainSolver solver;
        int v = solver.Solve(own, opp);
        return colour == BLACK ? v : -v;
    }

    // The position after the first n moves of kGame, stopped there.
    void StopAfter(int n) {
        ASSERT_TRUE(m_pDoc->PasteRecord(std::string(kGame, 2 * n)));
        m_pDriver->OnInitialUpdate();
        m_pDriver->Navigate(NAV_STOP);
        ASSERT_EQ(m_pDoc->m_nState, STATE_STOP);
        ASSERT_EQ(m_pDoc->m_Board.m_nMoveNo, n + 1);
        m_Output.clear();
    }

    std::string m_strDir;
    IMessageHandler* m_pPrevious = nullptr;
    CMessageLog m_Boxes;
    QuietScreen m_Screen;
    CMessageQueue m_Queue;
    std::unique_ptr<CPelmoraDoc> m_pDoc;
    std::unique_ptr<CEngineDriver> m_pDriver;
    std::vector<std::string> m_Output;
    int m_nResults = 0;
};

TEST_F(RevEngineDriverTest, ComputerOpensWithItsFirstMoveSetting) {
    NewGame(MODE_YOU_WHITE, 5, 1);
    ASSERT_TRUE(PumpResult());
    ASSERT_EQ(m_Output.size(), 2u);
    EXPECT_EQ(m_Output[0], " 1手目● 候補: 4 Lv: 5 ");
    EXPECT_TRUE(StartsWith(m_Output[1],
                           "推奨手:f5 評価値:  0 Leaf:    0 仮評価Leaf:    0 Node:    0 時間:"))
        << m_Output[1];
    EXPECT_NE(m_Output[1].find("(0/5) Cache: 0% 読Lv:5    \r\n"), std::string::npos) << m_Output[1];
    EXPECT_EQ(m_pDoc->m_nState, STATE_INPUT);
    EXPECT_EQ(m_pDoc->m_Board.m_cCell[37], BLACK);
    EXPECT_EQ(m_pDoc->m_Board.m_nMoveNo, 2);
    EXPECT_EQ(m_pDriver->m_nAdvantage, 0);
}

TEST_F(RevEngineDriverTest, PersonAgainstComputerToTheEndIsLogged) {
    NewGame(MODE_YOU_BLACK, 1, 2);
    int personMoves = 0;
    int64_t limit = QueryPerformanceCounter() + 60 * QueryPerformanceFrequency();
    while (m_pDoc->m_nState != STATE_END && QueryPerformanceCounter() < limit) {
        if (m_pDoc->m_nState == STATE_INPUT) {
            ASSERT_EQ(m_pDoc->m_nTurn, BLACK);
            int moves[64];
            ASSERT_GT(m_pDoc->m_Board.ListMoves(moves, BLACK, -1, -1), 0);
            ASSERT_TRUE(m_pDriver->ApplyMove(moves[0]));
            personMoves++;
        } else {
            ASSERT_EQ(m_pDoc->m_nState, STATE_THINK);
            ASSERT_TRUE(PumpResult());
        }
    }
    ASSERT_EQ(m_pDoc->m_nState, STATE_END);
    EXPECT_EQ(m_pDoc->m_bGameOver, 1);

    int whiteMoves = 0;
    for (int k = 1; k < m_pDoc->m_Board.m_nMoveNo; k++)
        whiteMoves += m_pDoc->m_cMover[k] == WHITE;
    EXPECT_EQ(personMoves + whiteMoves, m_pDoc->m_Board.m_nMoveNo - 1);
    EXPECT_EQ(static_cast<int>(ResultLines().size()), whiteMoves);
    EXPECT_EQ(static_cast<int>(m_Output.size()), 2 * whiteMoves)
        << "a thinking line before each result";
    for (size_t i = 0; i + 1 < m_Output.size(); i += 2)
        EXPECT_NE(m_Output[i].find("○ 候補:"), std::string::npos) << m_Output[i];

    ASSERT_FALSE(m_Boxes.m_Texts.empty());
    const std::string& box = m_Boxes.m_Texts.back();
    EXPECT_TRUE(box.find("石勝ち!") != std::string::npos || StartsWith(box, "引き分け")) << box;
    EXPECT_NE(box.find("(あなた)"), std::string::npos);
    std::string rec = RecText();
    EXPECT_FALSE(rec.empty()) << "a game against the computer goes into rec.txt";
    EXPECT_NE(rec.find(m_pDoc->GetRecordText()), std::string::npos);
}

TEST_F(RevEngineDriverTest, ComputersPlayEachOtherWithBookMode5) {
    m_pDoc->m_nBookMode = 1;
    NewGame(MODE_COMPUTERS, 1, 2);
    EXPECT_EQ(s_pEngine->GetRequest().m_nBookMode, 5);
    int64_t limit = QueryPerformanceCounter() + 60 * QueryPerformanceFrequency();
    while (m_pDoc->m_nState != STATE_END && QueryPerformanceCounter() < limit) {
        ASSERT_EQ(m_pDoc->m_nState, STATE_THINK);
        ASSERT_TRUE(PumpResult());
        EXPECT_EQ(s_pEngine->GetRequest().m_nBookMode, 5);
    }
    ASSERT_EQ(m_pDoc->m_nState, STATE_END);
    std::vector<std::string> results = ResultLines();
    EXPECT_EQ(static_cast<int>(results.size()), m_pDoc->m_Board.m_nMoveNo - 1);
    EXPECT_TRUE(StartsWith(results[0], "推奨手:f5 "));
    EXPECT_EQ(m_Output[0], " 1手目● 候補: 4 Lv: 1 ");
    EXPECT_TRUE(StartsWith(m_Output[2], " 2手目○ 候補: 3 Lv: 2 ")) << m_Output[2];
    ASSERT_FALSE(m_Boxes.m_Texts.empty());
    EXPECT_NE(m_Boxes.m_Texts.back().find("(Lv1)"), std::string::npos);
    EXPECT_TRUE(RecText().empty()) << "only games against a person are logged";
}

// The game keeps the value of every position the engine decided, as its
// result line showed it ("評価値"); an only move ("--") leaves none.
TEST_F(RevEngineDriverTest, TheGameKeepsTheValueOfEachDecision) {
    NewGame(MODE_COMPUTERS, 2, 1);
    int64_t limit = QueryPerformanceCounter() + 60 * QueryPerformanceFrequency();
    while (m_pDoc->m_nState != STATE_END && QueryPerformanceCounter() < limit)
        ASSERT_TRUE(PumpResult());
    ASSERT_EQ(m_pDoc->m_nState, STATE_END);
    int decisions = 0, valued = 0;
    for (size_t i = 0; i + 1 < m_Output.size(); i += 2) {
        const int moveNo = std::atoi(m_Output[i].c_str());
        const size_t at = m_Output[i + 1].find("評価値:");
        ASSERT_NE(at, std::string::npos) << m_Output[i + 1];
        // Three characters wide, wider for a proven score beyond -99.
        const std::string rest = m_Output[i + 1].substr(at + std::string("評価値:").size());
        const std::string value = rest.substr(0, rest.find(' ', rest.find_first_not_of(' ')));
        ASSERT_GE(moveNo, 1);
        ASSERT_LE(moveNo, 60);
        if (value.find("--") != std::string::npos) {
            EXPECT_EQ(m_pDoc->m_nValueAt[moveNo - 1], CPelmoraDoc::kNoValue) << moveNo;
        } else {
            EXPECT_EQ(m_pDoc->m_nValueAt[moveNo - 1], std::atoi(value.c_str())) << moveNo;
            valued++;
        }
        decisions++;
    }
    EXPECT_EQ(decisions, m_pDoc->m_Board.m_nMoveNo - 1);
    EXPECT_GT(valued, 40);
}

struct SolveCase {
    const char* name;
    int moves; // of kGame played before the solve
    bool exact;
};

class RevEngineSolveCommandTest : public RevEngineDriverTest,
                                  public ::testing::WithParamInterface<SolveCase> {};

TEST_P(RevEngineSolveCommandTest, ShowsTheProvenValueAndKeepsThePosition) {
    const SolveCase& c = GetParam();
    StopAfter(c.moves);
    const CRevBoard before = m_pDoc->m_Board;
    const int turn = m_pDoc->m_nTurn;
    m_pDriver->StartSolve(c.exact);
    ASSERT_TRUE(PumpResult());
    ASSERT_EQ(m_Output.size(), 2u);

    int margin = SolvedMargin(before, turn);
    int expected = c.exact ? (margin > 0   ? 60 + margin
                              : margin < 0 ? -60 + margin
                                           : 0)
                           : (margin > 0   ? 60
                              : margin < 0 ? -60
                                           : 0);
    EXPECT_EQ(s_pEngine->m_nResult, expected);
    const std::string& line = m_Output[1];
    char value[32];
    std::snprintf(value, sizeof(value), "評価値:%3d ", expected);
    EXPECT_NE(line.find(value), std::string::npos) << line;
    EXPECT_NE(line.find(c.exact ? "読Lv:完全読 " : "読Lv:必勝読 "), std::string::npos) << line;
    if (margin != 0) {
        EXPECT_NE(line.find(margin > 0 ? " ●必勝" : " ○必勝"), std::string::npos) << line;
    }
    EXPECT_EQ(m_pDriver->m_nWinner, margin > 0 ? 1 : margin < 0 ? 2 : 0);

    // The status bar and the overlay read the proven result as the margin,
    // or as win / loss / draw, until the next command.
    const size_t at = line.find("推奨手:");
    ASSERT_NE(at, std::string::npos);
    const std::string best = line.substr(at + std::string("推奨手:").size(), 2);
    std::string result;
    if (c.exact)
        result = margin > 0   ? "●+" + std::to_string(margin)
                 : margin < 0 ? "●" + std::to_string(margin)
                              : "0";
    else
        result = margin > 0 ? "●勝" : margin < 0 ? "●負" : "引分";
    EXPECT_EQ(m_pDriver->SolvedText(),
              std::string(c.exact ? "完全読み" : "必勝読み") + " 最善手:" + best + " " + result);
    EXPECT_EQ("●" + m_pDriver->MoveValueText(ParseSquare(best.c_str())),
              margin == 0 ? "●" + result : result);
    m_pDriver->Navigate(NAV_STOP);
    EXPECT_EQ(m_pDriver->SolvedText(), "");

    EXPECT_EQ(m_pDoc->m_nState, STATE_STOP);
    EXPECT_EQ(std::memcmp(m_pDoc->m_Board.m_cCell, before.m_cCell, 64), 0)
        << "an analysis plays nothing";
    // The solve was asked of one search: the next is a plain analysis.
    m_pDriver->StartSearch(m_pDoc->m_nTurn, true);
    EXPECT_EQ(s_pEngine->GetRequest().m_bForceExact, 0);
    EXPECT_EQ(s_pEngine->GetRequest().m_bForceWinLoss, 0);
    s_pEngine->Stop();
}

INSTANTIATE_TEST_SUITE_P(
    RevEngine, RevEngineSolveCommandTest,
    ::testing::Values(SolveCase{"Exact50", 50, true}, SolveCase{"WinLoss50", 50, false},
                      SolveCase{"Exact47", 47, true}, SolveCase{"WinLoss46", 46, false}),
    [](const ::testing::TestParamInfo<SolveCase>& info) { return std::string(info.param.name); });

// An analysis cut short leaves its line ended: each line of the output
// window holds the heading of one search at most, at its start.
TEST_F(RevEngineDriverTest, CutAnalysisEndsItsLine) {
    m_pDoc->m_nLevelR = 11;
    StopAfter(20);
    m_pDriver->ToggleShowEval(); // an analysis of move 21
    ASSERT_EQ(s_pEngine->m_bBusy.load(), 1);
    m_pDriver->Navigate(NAV_BACK); // cut; an analysis of move 20
    ASSERT_EQ(s_pEngine->m_bBusy.load(), 1);
    m_pDriver->ToggleShowEval(); // cut again
    m_pDoc->m_nLevelR = 1;
    m_pDriver->ToggleShowEval();
    ASSERT_TRUE(PumpResult());

    std::string text;
    for (const std::string& piece : m_Output)
        text += piece;
    std::vector<std::string> lines;
    for (size_t start = 0, end; start < text.size(); start = end + 2) {
        end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "every line is ended: " << text;
        lines.push_back(text.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_TRUE(StartsWith(lines[0], "21手目")) << lines[0];
    EXPECT_TRUE(StartsWith(lines[1], "20手目")) << lines[1];
    EXPECT_TRUE(StartsWith(lines[2], "20手目")) << lines[2];
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("手目", line.find("手目") + 1), std::string::npos) << line;
    EXPECT_NE(lines[2].find("推奨手:"), std::string::npos);
}

// Values of the last analysis belong to its position: a step, a new game or
// a pasted record forgets them, so none is drawn on a square they no longer fit.
TEST_F(RevEngineDriverTest, NewPositionsForgetTheMoveValues) {
    m_pDoc->m_nLevelR = 1;
    const std::function<void()> newPositions[] = {
        [this] { m_pDriver->Navigate(NAV_FIRST); },
        [this] { NewGame(MODE_HUMANS, 1, 1); },
        [this] {
            ASSERT_TRUE(m_pDoc->PasteRecord("f5d6c3"));
            m_pDriver->OnInitialUpdate();
        },
    };
    for (const auto& change : newPositions) {
        StopAfter(20);
        m_pDriver->ToggleShowEval();
        ASSERT_TRUE(PumpResult());
        int valued = 0;
        for (int s = 0; s < 64; s++)
            valued += s_pEngine->m_nMoveEval[s] != EVAL_UNKNOWN;
        ASSERT_GT(valued, 0);
        m_pDriver->ToggleShowEval();
        change();
        for (int s = 0; s < 64; s++)
            EXPECT_EQ(s_pEngine->m_nMoveEval[s], EVAL_UNKNOWN) << SquareName(s);
    }
}

// A solve asked for while another search runs is still a solve.
TEST_F(RevEngineDriverTest, SolveDuringASearchKeepsItsMode) {
    m_pDoc->m_nLevelR = 1;
    StopAfter(44);
    m_pDriver->StartSolve(true);
    ASSERT_EQ(s_pEngine->m_bBusy.load(), 1);
    m_pDriver->StartSolve(false);
    ASSERT_TRUE(PumpResult());
    std::vector<std::string> results = ResultLines();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].find("読Lv:必勝読 "), std::string::npos) << results[0];
}

// A result that was already posted when a new game began is never played.
TEST_F(RevEngineDriverTest, StaleResultAfterANewGameIsDropped) {
    NewGame(MODE_YOU_WHITE, 1, 1);
    while (s_pEngine->m_bBusy)
        SleepMs(5);
    ASSERT_EQ(m_Queue.Size() > 0, true);
    NewGame(MODE_YOU_WHITE, 1, 1);

    int dropped = 0;
    bool handled = false;
    int64_t limit = QueryPerformanceCounter() + 10 * QueryPerformanceFrequency();
    while (m_nResults == 0 && QueryPerformanceCounter() < limit) {
        if (!PumpOne(10000, &handled))
            break;
        dropped += !handled;
    }
    EXPECT_EQ(m_nResults, 1);
    EXPECT_GE(dropped, 1) << "the old game's result came first and was dropped";
    EXPECT_EQ(m_pDoc->m_Board.m_nMoveNo, 2) << "exactly one computer move in the new game";
    EXPECT_EQ(m_pDoc->m_nState, STATE_INPUT);
}

// A result that arrives after the game was stopped is shown but not played;
// after the game has ended it is dropped.
TEST_F(RevEngineDriverTest, ResultsInStopAndEndStates) {
    StopAfter(50);
    m_pDriver->StartSolve(true);
    while (s_pEngine->m_bBusy)
        SleepMs(5);
    m_pDoc->m_nState = STATE_END;
    ASSERT_TRUE(PumpOne(5000));
    EXPECT_TRUE(ResultLines().empty()) << "no line in the output window after the end";
    EXPECT_EQ(m_pDoc->m_Board.m_nMoveNo, 51);
}

// The window's commands at random moments while two computers play and the
// reports are pumped now and then, sometimes not at all: new games, steps
// through the record, resuming, the value display, solves near the end. Every
// thinking line of the output must be closed exactly once - by its result line
// or, when its search was stopped or superseded, by a bare line end - so a
// stale result that got through would show as a result line with no open
// thinking line. A hang ends the run through the watchdog.
TEST_F(RevEngineDriverTest, RandomCommandsWhileComputersPlayKeepEachSearchToOneEnd) {
    int cycles = 1000;
    if (const char* env = std::getenv("PELMORA_STRESS_CYCLES"))
        cycles = std::max(1, std::atoi(env) / 2);
    CWatchdog watchdog(300, "the driver's command cycles");
    std::mt19937 random(151226);
    NewGame(MODE_COMPUTERS, 1, 2);
    for (int cycle = 0; cycle < cycles; cycle++) {
        switch (random() % 12) {
        case 0:
            NewGame(MODE_COMPUTERS, 1 + static_cast<int>(random() % 2),
                    1 + static_cast<int>(random() % 2));
            break;
        case 1:
        case 2: {
            const int kinds[] = {NAV_FIRST, NAV_BACK, NAV_STOP, NAV_FORWARD, NAV_LAST};
            m_pDriver->Navigate(kinds[random() % 5]);
            break;
        }
        case 3:
        case 4:
            if (m_pDoc->m_nState == STATE_STOP)
                m_pDriver->Resume();
            break;
        case 5:
            m_pDriver->ToggleShowEval();
            break;
        case 6:
            if (m_pDoc->m_nState != STATE_THINK && m_pDoc->m_nState != STATE_END &&
                m_pDoc->m_Board.m_nMoveNo > 48 && m_pDoc->m_Board.HasMove(m_pDoc->m_nTurn))
                m_pDriver->StartSolve(random() % 2 == 0);
            break;
        default:
            break;
        }
        if (random() % 3 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        // What has arrived; now and then a wait for one more report first.
        if (random() % 4 == 0)
            PumpOne(20);
        for (int n = 0; n < 100 && PumpOne(0); n++)
            ;
    }
    s_pEngine->Stop();
    while (PumpOne(0))
        ;

    bool open = false;
    for (size_t i = 0; i < m_Output.size(); i++) {
        const std::string& line = m_Output[i];
        if (StartsWith(line, "推奨手:") || line == "\r\n") {
            ASSERT_TRUE(open) << "line " << i << " ends no open search: " << line;
            open = false;
        } else {
            ASSERT_FALSE(open) << "line " << i
                               << " starts a search before the last one ended: " << line;
            ASSERT_NE(line.find("手目"), std::string::npos) << line;
            open = true;
        }
    }
    std::printf("%d commands: %d results applied, %zu output lines\n", cycles, m_nResults,
                m_Output.size());
    EXPECT_GT(m_nResults, cycles / 20);
}

} // namespace
