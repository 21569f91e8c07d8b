// CBookStudy: the developer's study dialog ("PM") without its window. It owns
// an engine of its own (with its own book) and the pattern statistics, and
// runs the developer's commands: self-play learning, registration of game
// records into the statistics (PERF登録) and of game lines into the book
// (BOOK登録), saving and writing both as text, the board micro-benchmark
// (TEST), the regression data files and the least-squares fit, and the
// endgame and midgame performance tests.
//
// The window (or the command line) forwards the engine's posted messages to
// OnEngineMessage and the buttons to the command operations; the logic tells
// it what to show through IStudyView. Commands that ask for a file take the
// chosen path; an empty path means the user cancelled. Which work a result
// report belongs to is told by m_nRunMode: 1 learning, 2 endgame test,
// 3 midgame test.
//
// Values shown (m_nCurValue of the engine, the test results) are ints from
// black's point of view in units of the final disc margin, as the engine
// reports them. Everything here runs on the window thread; the engine's
// worker searches its own copy of m_board, taken at each Start, and what is
// shown of a running search comes from the engine's report (GetReport).
//
// Which file implements what:
//   study/BookStudy.cpp           construction, reports, STOP, registration,
//                                 save, text, TEST, ReplayRecord, RegisterGame
//   study/BookStudyLearn.cpp      the self-play learning loop
//   study/BookStudyRegression.cpp the regression data files and the fit command
//   study/BookStudyPerf.cpp       the endgame and midgame performance tests
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/RevBoard.h"
#include "engine/RevEngine.h"
#include "engine/StopWatch.h"
#include "eval/RevPerfSet.h"
#include "platform/MessageTarget.h"

class IStudyView;

class CBookStudy {
  public:
    enum { RUN_IDLE = 0, RUN_LEARN = 1, RUN_END_TEST = 2, RUN_MID_TEST = 3 };

    // Builds the engine (which loads data/book.dat and data/perf.dat beside
    // the executable) and the statistics (data/perf.dat), and fills the book
    // and hash lines. target is where the engine posts its reports while a
    // run of this dialog searches; without one the reports go nowhere.
    explicit CBookStudy(IStudyView* view = nullptr, IMessageTarget* target = nullptr);
    // Stops the engine.
    ~CBookStudy();
    CBookStudy(const CBookStudy&) = delete;
    CBookStudy& operator=(const CBookStudy&) = delete;

    // ---- window events ----
    void OnInitDialog(); // idle controls, show the members
    void OnClose();      // stops the engine before the window goes
    // A posted message of the engine (WM_ENGINE_RESULT / WM_ENGINE_PROGRESS);
    // reports of another engine or of a stopped search are dropped.
    void OnEngineMessage(unsigned message, intptr_t wParam, intptr_t lParam);
    void OnProgress(int percent);
    void OnResult(int square);

    // ---- commands; those that can fail answer success ----
    bool StartLearning(); // "学習START"
    void StopRun();       // "STOP"
    bool SaveAll();       // "保存"
    bool WriteTextAll();  // "ﾃｷｽﾄ出力"
    // "BOOK登録": the first m_nBookMoves moves of each game line of the file.
    bool RegisterBook(const std::string& path);
    bool RegisterPerf(const std::string& path); // "PERF登録"
    // "TEST": shows the two times in message boxes and hands them back.
    void RunBoardBenchmark(double* pPutSeconds = nullptr, double* pUndoSeconds = nullptr);
    // "回帰分析ﾌｧｲﾙ作成" and "回帰分析", in the statistics directory dir
    // (StatDir.h: the caller takes it from the settings or a switch).
    bool MakeRegressionFiles(const std::string& inputPath, const std::string& dir);
    // bFloors: CLeastSquares::RunRegression's fit under the weight floors.
    bool RunRegression(const std::string& dir, bool bFloors = false);
    // "終盤性能計測" (mode 2) and "中盤性能計測" (mode 3). Answers whether the
    // run started; it then goes on with each result report.
    bool RunPerformanceTest(int mode);

    // ---- operations ----
    // Replays a game record line into m_board, m_cMoveNo, m_cMover and
    // m_BoardBefore; answers whether it was read. A space ends the moves.
    bool ReplayRecord(const std::string& line);
    // Registers the positions before moves 8 ... n-2 of the replayed game
    // (n: final move number) into m_perf with the winner (0 draw, 1, 2).
    void RegisterGame(int winner);
    // The test position of a line: like ReplayRecord, but a space is no end.
    bool ReadTestLine(const std::string& line);
    // One step of a performance test, with the engine's chosen square.
    void OnTestResult(int square);
    // One step of the learning loop, with the engine's chosen square.
    void LearnStep(int square);

    void UpdateBookLine();
    void UpdateHashLine();
    bool IsRunning() const { return m_bRunning != 0; }
    // The text record of the replayed or played game ("F5d6C3...").
    std::string MakeTextRecord() const;

    // ---- members, in the dialog's order ----
    std::string m_strGame;     // games of this learning run (or the test number)
    std::string m_strProgress; // progress line of the running search
    std::string m_strTime;     // time since the run started, "h:mm:ss"
    int m_nTestCount;          // tests per performance run, 1-1000
    std::string m_strChange;   // note on what was changed, ends the result line
    std::string m_strHash;     // "count/size (fill%)" of the engine's table
    std::string m_strBook;     // book statistics line
    CRevBoard m_board;
    CRevEngine m_engine;
    CRevPerfSet m_perf;
    int m_bRunning;              // 1 while learning or a test runs
    int m_nColor;                // colour to move in m_board
    uint8_t m_cMoveNo[64];       // per square: the move number it was played at, 0 none
    uint8_t m_cMover[64];        // per move number: the colour that made it
    CRevBoard m_BoardBefore[64]; // entry k: the position before move number k
    int m_nLevel;                // level of each search: 7 learning, 9 tests
    int m_bRandom;               // random play option of each search
    int m_bStudySearch = 0;      // the searches run as the study's (its own depth)
    int m_nBookMode = 4;         // book mode of each search
    CStopWatch m_timeStart;
    CStopWatch m_timeMove;
    int m_nTime[2];              // thinking seconds of black and of white in this game
    int m_nGame;                 // games finished in this learning run
    std::string m_strRecordFile; // the learning log, record.txt beside the executable
    int m_nRunMode;
    std::string m_strEndPatFile;    // "m_end_pat.txt"; the test files are in the current directory
    std::string m_strEndResultFile; // "m_end_result.csv"
    std::string m_strMidPatFile;    // "m_mid_pat.txt"
    std::string m_strMidResultFile; // "m_mid_result.csv"
    std::string m_strTestLine;      // result line of a running test
    FILE* m_pTestFile;              // test positions of a running test, or none
    int m_nTestNo;                  // tests started in this run

    // Level of the learning games: 0 plays them with the study settings
    // (level 7 with the engine's study depth, random opening up to move 8);
    // 1-11 plays them at that level instead, with random play and no book
    // (quick runs for tools and tests).
    int m_nLearnLevel;

    // Moves of each game line that BOOK登録 puts into the book (0: all). The
    // book is for the opening: beyond it a line is one game, whose moves the
    // search and the solver judge better than a single result does.
    static constexpr int kBookMoves = 30;
    int m_nBookMoves = kBookMoves;

  private:
    // Learning: the engine for the colour to move, after a game move or at the start of a game.
    void StartNewGame();
    // Starts the engine on m_board (m_nColor to move).
    void StartEngine(const uint8_t* moveLine, int timeUsed, bool exact = false);
    void StartLearnSearch();
    void EndLearnGame();
    bool AppendRecordLine(const std::string& line);
    int BuildMoveLine();
    // Performance tests.
    void StartTest();
    // After a test: the next one, or the result line when the run is complete.
    void NextTest();
    void LeaveRunning();
    void CloseTestFile();
    // Shared by ReplayRecord and ReadTestLine.
    bool Replay(const std::string& line, bool spaceEnds);
    void Show();

    IStudyView* m_pView;
    IMessageTarget* m_pTarget;
    uint8_t m_cMoveLine[65]; // move line of the running search, ended by 0xFF
};
