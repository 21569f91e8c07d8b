// CRevEngine: the computer player. It owns its opening book, its pattern
// tables and its transposition table, all built and loaded once at
// construction. Start hands it a position and runs one decision (Think) on a
// worker thread at lowered priority; the worker posts the chosen square
// (WM_ENGINE_RESULT) and progress in percent (WM_ENGINE_PROGRESS) to m_hWnd
// as it was at that Start. Stop ends a running search and waits for the
// worker. While a search runs, other threads read only its published report
// (GetReport, see SEngineReport).
//
// Scores are ints from black's point of view in units of the final disc
// margin: static evaluations -59 ... 59, proven results 60 and beyond
// (exact: 60 + margin), full window -125 ... 125. Some ints carry the marker
// values below instead of a score.
//
// Every decision gets a serial number. Both messages carry it: wParam is the
// engine's address and lParam packs the serial with the square or percent
// (EngineMessageSerial / EngineMessageValue). A receiver applies a message
// only when IsCurrent(serial): Start and Stop both retire the serial of the
// search before, so reports of a stopped or superseded search are dropped.
//
// Which file implements what:
//   RevEngine.cpp       construction, Start/Stop/Reset, ThreadProc, Configure,
//                       CheckAbort, Report and the published report,
//                       MeasureSpeed, the level table and
//                       the schedule, the evaluation forwarders
//   RevEngineSearch.cpp Think, the iterative deepening, Search
//   RevEngineSolve.cpp  FinalScore, the last-square score
//   EndSolver.h         the endgame solver behind the final iteration of a
//                       solve (SolveRootMoves in RevEngineSearch.cpp)
//   RevEngineSolveAll.cpp
//                       the exact solve of every root move on several
//                       threads (SolveEveryRootMove), the threads' solvers
//   SplitSolve.h        a solve shared among threads (CSplitSolve)
//   RevEngineOrder.cpp  OrderMoves, SortMoves
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "book/Book.h"
#include "core/RevBoard.h"
#include "core/Score.h"
#include "engine/EndSolver.h"
#include "engine/MoveClock.h"
#include "engine/RevHash.h"
#include "engine/StopWatch.h"
#include "eval/RevPerfSet2.h"
#include "platform/AutoResetEvent.h"
#include "platform/MessageTarget.h"

// Markers carried by ints instead of values.
constexpr int EVAL_NO_MOVE = -100000000; // stopped, or no legal move; never posted
constexpr int EVAL_UNKNOWN = -99999999;  // square not evaluated
constexpr int EVAL_NOT_BETTER =
    -99999997; // root move of the final iteration that did not beat the best before it
constexpr int EVAL_ONLY_MOVE = -99999996;   // the only legal move
constexpr int EVAL_NOT_IN_BOOK = -99999995; // legal move that is not in the book

constexpr unsigned WM_ENGINE_RESULT = WM_USER + 5;   // 1029, lParam: square
constexpr unsigned WM_ENGINE_PROGRESS = WM_USER + 6; // 1030, lParam: percent

// The reference speed figure (m_nRefSpeed): what MeasureSpeed gives on the
// machine this program is tuned on, where level 11 searches at its table
// depth. NEW_GAME_SPEED_BASE is the new-game dialog's 21000 scaled by the same
// factor; its minute estimates are f x NEW_GAME_SPEED_BASE / s / 60 for a
// measured figure s. See RevEngine.cpp for how the figure was measured.
constexpr int ENGINE_REF_SPEED = 1425000;
constexpr int NEW_GAME_SPEED_BASE = static_cast<int>(21000LL * ENGINE_REF_SPEED / 20000);

// lParam of both messages: serial in bits 32-63, square or percent in bits 0-31.
inline intptr_t MakeEngineMessage(uint32_t serial, int value) {
    return static_cast<intptr_t>((static_cast<uint64_t>(serial) << 32) |
                                 static_cast<uint32_t>(value));
}
inline uint32_t EngineMessageSerial(intptr_t lParam) {
    return static_cast<uint32_t>(static_cast<uint64_t>(lParam) >> 32);
}
inline int EngineMessageValue(intptr_t lParam) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(lParam)));
}

// The counters and running figures of a decision, as the progress reports
// publish them.
struct SEngineStats {
    int64_t m_nLeaf = 0;     // leaves of the final iteration
    int64_t m_nTempLeaf = 0; // leaves of the earlier iterations
    int64_t m_nNode = 0;     // interior nodes of the final iteration
    int32_t m_nCurValue = 0; // running value of the root
    int32_t m_nCurBest = -1; // best root move so far, -1 none
    int32_t m_nCurMove = -1; // root move searched last
    int32_t m_nCurDepth = 0; // depth of the iteration
};

// What the window thread may know of a search while the worker runs: the
// progress figures, the counters, the root move values and the table's fill.
// The worker keeps its working fields in CRevEngine (plain, for the speed of
// the search) and copies them into the engine's published report with every
// progress report and once more before it posts its result; GetReport hands
// the window a copy. The other fields of the engine are the worker's while a
// search runs: another thread reads them only after Stop, or once the
// search's result message has arrived.
struct SEngineReport : SEngineStats {
    uint32_t m_nSerial = 0;    // search the figures belong to; 0 before any
    int32_t m_bWinLoss = 0;    // the move values come from a win/loss solve
    int32_t m_nTableCount = 0; // entries of the transposition table ...
    int32_t m_nTableSize = 0;  // ... and its size
    int32_t m_nMoveEval[64];   // per square: a root move's value or a marker

    SEngineReport() {
        for (int32_t& value : m_nMoveEval)
            value = EVAL_UNKNOWN;
    }
    // Entries written in percent of the size, as CRevHash::GetFillRate.
    int TableFillRate() const {
        return m_nTableSize > 0
                   ? static_cast<int>(static_cast<int64_t>(m_nTableCount) * 100 / m_nTableSize)
                   : 0;
    }
};

// What one decision is asked to do: the position, how strong and in which
// mode to play it, and the clock. A caller fills one and hands it to Start
// (on the worker) or Think (on its own thread); the engine keeps its copy for
// that decision only.
struct SEngineRequest {
    CRevBoard* m_pBoard = nullptr;        // position to decide (Start decides on a copy)
    int32_t m_nColor = BLACK;             // colour to move in it
    const uint8_t* m_pMoveLine = nullptr; // move line up to the position, ended by 0xFF, or none
    int32_t m_nLevel = 1;                 // 1-11
    int32_t m_bRandom = 0;                // noise in the evaluation and random book choices
    int32_t m_nBookMode = 4;              // 0-5
    int32_t m_bStudy = 0;                 // a study's search (the worker's priority)
    int32_t m_nFirstPut = 2;              // 0-3: d3, c4, f5, e6
    int32_t m_bForceWinLoss = 0;          // solve for win/loss whatever the level
    int32_t m_bForceExact = 0;            // solve exactly whatever the level
    int32_t m_bAllMoves = 0;              // every root move with the full window
    int32_t m_nTimeUsed = -1;             // seconds the side to move has used, -1 without a clock
    // Level 11's clock for measuring: real seconds per second of the schedule.
    // 1 in every game (the fifteen minutes); a match on a shorter clock sets
    // minutes / 15, m_nTimeUsed then counts schedule seconds and the time
    // limit reads the watch in the same unit.
    double m_dClockScale = 1.0;
    // Level 11 without the game clock: the seconds this one decision may
    // take (the yardstick's time per move); 0 keeps the clock or, without
    // one, the table depth.
    double m_dMoveSeconds = 0.0;
};

// What the last finished decision found. Read after its result message has
// arrived, or after Stop.
struct SEngineResult {
    int32_t m_nResult = 0;   // value of the chosen move, or EVAL_ONLY_MOVE
    int32_t m_nMoveEval[64]; // per square: a root move's value or a marker
    int32_t m_bBlackWin = 0; // the search ended >= 60
    int32_t m_bWhiteWin = 0; // ... or <= -60
    int32_t m_bWinStop = 0;  // win/loss search stopped at the first proven win
    int32_t m_bBookMove = 0; // the move came from the book
    int32_t m_nLastMode = 0; // 0 no solve, 1 win/loss, 2 exact
    int32_t m_bTimeOut = 0;  // cut by the schedule ("LvDown")

    SEngineResult() {
        for (int32_t& value : m_nMoveEval)
            value = EVAL_UNKNOWN;
    }
};

// Move numbers that shape the midgame search's nodes: while solving, the
// moves of a node are ordered by the simple evaluation up to
// kLastEvalOrderMove and by parity up to kLastProbeMove; the table is probed
// up to kLastProbeMove, and a solving search stores nothing after
// kLastStoreMove.
constexpr int kLastEvalOrderMove = 53;
constexpr int kLastProbeMove = 55;
constexpr int kLastStoreMove = 56;

// Solves on several threads (SplitSolve.h): from this many empty squares at
// the root (below, a solve takes milliseconds), on at most
// kMaxSolveThreads threads, the helpers' solvers with 2^kHelperTableBits
// buckets (2 MB) each: the game stays under 150 MB with the engine's
// own table whole.
constexpr int kParallelEmpties = 16;
constexpr int kMaxSolveThreads = 8;
constexpr int kHelperTableBits = 15;

// One row of the level table: search depth and the move numbers from which
// win/loss and exact solving start.
struct LevelEntry {
    int m_nDepth;
    int m_nWinLoss;
    int m_nExact;
};

class CSplitSolve;

class CRevEngine : public SEngineResult, public SEngineStats {
  public:
    CRevEngine();
    ~CRevEngine();
    CRevEngine(const CRevEngine&) = delete;
    CRevEngine& operator=(const CRevEngine&) = delete;

    // ---- RevEngine.cpp: thread and control ----
    // Runs the request's decision on the worker; its reports go to m_hWnd.
    void Start(const SEngineRequest& request);
    void Stop();
    void Reset();
    // Serial of the search started last; retired by Stop.
    uint32_t GetSerial() const { return m_nSerial.load(); }
    bool IsCurrent(uint32_t serial) const { return serial == m_nSerial.load(); }
    // A copy of the published report; safe from any thread.
    SEngineReport GetReport() const;
    // The window forgets the move values of the report (a new position).
    void ForgetMoveValues();

    // ---- RevEngine.cpp: state and levels ----
    int MeasureSpeed();
    void Configure();
    // Level 11 on a clock: the plan of the decision, the depth it may reach
    // and the solve its budget allows (forced: a requested solving mode).
    void ConfigureClock(bool forced);
    // Seconds of the running decision, on the schedule's scale.
    double ClockSeconds();
    bool CheckAbort();
    // Publishes the report, then posts the progress message (worker).
    void Report(int percent);
    static LevelEntry GetLevel(int level); // levels outside 1-11 are clamped

    // ---- RevEngine.cpp: evaluation, forwarded to eval/ ----
    // All answer a score from black's point of view; s is the side to move.
    int Evaluate(const CRevBoard& board,
                 int s); // -59 ... 59, simple mode while solving, noise with m_bRandom
    int EvalPattern(const CRevBoard& board, int s); // rounded pattern-mode sum
    int EvalSimple(const CRevBoard& board, int s);  // rounded simple-mode sum
    // Fills terms (at least 15 doubles, end marker -100000000.0); mode 0 pattern, 1 simple.
    int EvalDetail(const CRevBoard& board, int s, double* terms, int mode);

    // ---- RevEngineSearch.cpp: the decision ----
    // The request's decision on the calling thread (m_Watch restarted): the
    // square to play, or EVAL_NO_MOVE when stopped or without a move.
    int Think(const SEngineRequest& request);
    // The request of the running or last decision.
    const SEngineRequest& GetRequest() const { return m_Request; }
    const SEngineStats& GetStats() const { return *this; }
    // a moved on m into board; v is the caller's running value, b its bound.
    int Search(CRevBoard& board, int a, int m, int v, int b, int depth, int final);

    // ---- RevEngineSolve.cpp: endgame scores ----
    int FinalScore(const CRevBoard& board) const;
    // Score of d playing mv on the last empty square, without playing it.
    int LastSquareScore(const CRevBoard& board, int mv, int d) const;

    // ---- RevEngineOrder.cpp: move ordering ----
    // a moved into the node, d is to move.
    void OrderMoves(const CRevBoard& board, int* moves, int n, int a, int d, int final);
    static void SortMoves(int* moves, int* scores, int n, int highestFirst);

    // CheckAbort with its common case (no poll due, no clock) handled inline.
    bool PollAbort() {
        if (!m_bTimeControl && static_cast<uint32_t>(m_nPoll) % 200u != 0) {
            m_nPoll = static_cast<int32_t>(static_cast<uint32_t>(m_nPoll) + 1u);
            return false;
        }
        return CheckAbort();
    }
    bool IsSolving() const { return m_bWinLoss || m_bExact; }
    // Win/loss scoring; exact mode wins when both flags are set.
    bool IsWinLossMode() const { return m_bWinLoss && !m_bExact; }
    // Final score of a game whose disc difference (black - white) is diff.
    int ScoreOfDiff(int diff) const {
        if (IsWinLossMode())
            return diff > 0 ? kWinScore : diff < 0 ? -kWinScore : 0;
        return ProvenScore(diff);
    }
    // A search with Search's arguments.
    using SearchFunction = int (*)(CRevEngine& engine, CRevBoard& board, int a, int m, int v, int b,
                                   int depth, int final);
    static void CountOne(int64_t& counter) { counter++; }
    void CountLeaf(int final) { CountOne(final ? m_nLeaf : m_nTempLeaf); }

    // ---- what the engine owns ----
    CBook m_Book;
    CRevPerfSet2 m_Perf;
    // The statistics the solver orders its moves by (data/order.dat, learned
    // from games of wider variety than m_Perf's, which order endgame moves
    // better); m_Perf when that file cannot be read whole.
    CRevPerfSet2 m_OrderPerf;
    const CRevPerfSet2* m_pOrderPerf = &m_Perf;
    CRevHash m_Hash;
    CEndSolver m_Solver; // the final iteration of a solve
    // Threads a solve may use: 0 as many as the processor offers, up to
    // kMaxSolveThreads; 1 the engine's own thread alone (CRevBench::Run
    // takes 0 for 1).
    int32_t m_nSolveThreads = 0;
    // Forgets what the solvers proved (m_Solver's table and the helpers').
    void ClearSolvers();
    IMessageTarget* m_hWnd;       // where Start's reports go
    std::atomic<int32_t> m_bBusy; // a decision runs on the worker

    // ---- the running decision's state (the worker's while it runs) ----
    int32_t m_nDepth;        // maximum depth of the search
    int32_t m_bWinLoss;      // solving for win/loss ...
    int32_t m_bExact;        // ... or exactly
    int32_t m_nAbort;        // 0 not, 1 stop requested, 2 time limit
    int32_t m_nRefSpeed;     // ENGINE_REF_SPEED
    int32_t m_nSpeed;        // measured at construction
    int32_t m_nSchedule[64]; // level 11: seconds allowed by move number
    int32_t m_bTimeControl;
    SMovePlan m_Plan; // under m_bTimeControl: the budget and the hard limit
    CAutoResetEvent m_Stop;
    int32_t m_nPoll;
    CStopWatch m_Watch;

  private:
    friend struct SEngineTestAccess; // the tests' way to the reference search below

    // The final iteration of a solve (RevEngineSearch.cpp): every root move
    // proved by m_Solver. Answers 0 when done, or m_nAbort after a cut.
    int SolveRootMoves(const CRevBoard& root, const int* moves, int n, int& v, int& best,
                       bool& moveDone);
    // The same for an exact solve of every root move on split's threads;
    // answers as SolveRootMoves, with the same values and best move.
    int SolveEveryRootMove(const CRevBoard& root, const int* moves, int n, CSplitSolve& split,
                           int& v, int& best, bool& moveDone);
    // Threads a solve would use (m_nSolveThreads, or as many as offered).
    int SolveThreads() const;
    // The solvers of that many threads: m_Solver, then the helpers (made
    // when first needed).
    void HelperSolvers(int threads, CEndSolver** solvers);
    // The decision of the request already held (the worker's).
    int Think();
    void ThreadProc();
    void JoinWorker();
    // Copies the worker's figures into the published report.
    void PublishReport();

    SEngineRequest m_Request; // the running or last decision's
    // The solvers of a solve's other threads (HelperSolvers), made when
    // first needed, each with a table of 2^kHelperTableBits buckets.
    std::vector<std::unique_ptr<CEndSolver>> m_Helpers;
    // A search that runs instead of the bitboard one, node by node on
    // CRevBoard copies (the tests' reference, set through their access
    // structure); the answers and counters must not change.
    SearchFunction m_pReferenceSearch = nullptr;

    std::thread m_Thread;
    CRevBoard m_Root; // Start's copy of the position, which m_Request.m_pBoard then points to
    std::atomic<uint32_t> m_nSerial; // current search; 0 before the first Start
    uint32_t m_nRunSerial;        // serial of the running worker, written by Start before it starts
    IMessageTarget* m_pRunTarget; // where the running worker posts (m_hWnd at its Start)
    mutable std::mutex m_ReportLock; // guards m_Report
    SEngineReport m_Report;
};
