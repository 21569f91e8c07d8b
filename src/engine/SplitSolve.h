// CSplitSolve: one solve shared among threads, each with a solver of its own.
//
// Nodes of kSplitEmpties empty squares or more are searched here, below them
// the threads' solvers search alone. Such a node searches its first move
// (the one the solver's order puts first) itself; when that leaves the node
// open, it offers its other moves to the threads that have nothing to do (a
// split): each is a null-window test against the best score so far (as it
// stands when the test starts), searched again with the node's window where
// it beats it. The node's own thread works on its moves too, then on those
// that nodes below them offered, and waits for the last. A helper that takes a move may offer moves
// of its own nodes in turn. A move that reaches the node's beta cuts the node: the threads still
// working on its moves, and on the moves their nodes offered, stop.
//
// Each thread's solver keeps the nodes searched here in its table, as the
// search keeps its own. The engine's thread (worker 0) polls the engine's
// stop and clock; a stop ends every thread's work.
//
// The answers are those of one solver (fail-soft, exact inside the window);
// the node counts vary from run to run, since a move's nodes depend on which
// thread had it and what its table held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CEndSolver;
class CRevEngine;

// Nodes with this many empty squares or more are searched here and may
// offer their moves to other threads.
constexpr int kSplitEmpties = 15;

class CSplitSolve {
  public:
    // solvers[0] is the one the calling thread uses (the engine's own); the
    // others go to helper threads, started here. Started() is false when no
    // helper thread could be started.
    CSplitSolve(CRevEngine& engine, CEndSolver* const* solvers, int count);
    ~CSplitSolve();
    CSplitSolve(const CSplitSolve&) = delete;
    CSplitSolve& operator=(const CSplitSolve&) = delete;

    bool Started() const { return m_nWorkers > 1; }

    // As CEndSolver's Search and Test, for the position with own to move,
    // on the calling thread with the helpers. After a stop (engine.m_nAbort
    // set) the answer means nothing.
    int Search(uint64_t own, uint64_t opp, int alpha, int beta);
    int Test(uint64_t own, uint64_t opp, int alpha);

    // Every one of n positions (the root's children, the side to move in
    // each that of own[k]) solved exactly, shared among the threads as one
    // split whose moves all have the whole window; a thread with none left
    // helps inside the others. A position whose bound a worker's table holds
    // (from the solve before) goes to that worker, the others to any.
    // onValue(k, score) is called on the calling thread, without the lock,
    // as each comes in: the value of the move to position k for the side
    // that made it. Answers false when a stop cut the solve.
    bool SolveEvery(const uint64_t* own, const uint64_t* opp, int n,
                    const std::function<void(int, int)>& onValue);

    // The counters of every thread since they were last taken.
    int64_t TakeLeaves();
    int64_t TakeNodes();

  private:
    // A node offering its moves after the first: its children, the window
    // and the best so far. On its owner's stack while it is open.
    struct SSplit {
        SSplit* m_pParent = nullptr;      // the split whose move the owner works on
        const uint64_t* m_pOwn = nullptr; // the children
        const uint64_t* m_pOpp = nullptr;
        const int* m_pSquare = nullptr; // their squares
        int m_nCount = 0;               // moves offered
        int m_nNext = 0;                // the next to take (SolveEvery's: moves taken)
        int m_nRunning = 0;             // being searched
        // SolveEvery's split: each move's owner (the worker whose table
        // holds it, or -1), whether it was taken, the moves solved in the
        // order they came in and their scores.
        bool m_bEvery = false;
        const int* m_pOwner = nullptr;
        bool* m_pTaken = nullptr;
        int* m_pSolved = nullptr;
        int* m_pScore = nullptr;
        int m_nSolved = 0;
        int m_nAlpha = 0; // the best score so far, or the node's alpha
        int m_nBeta = 0;
        int m_nBest = 0;
        int m_nBestMove = 0;
        bool m_bCut = false; // a move reached beta
    };
    // One thread: its solver, the flag its solver polls, the split whose
    // move it works on (nullptr: none, or the search's root), its counters
    // of the nodes searched here (a helper's go to the totals with those of
    // its solver after each move it takes).
    struct SWorker {
        CEndSolver* m_pSolver = nullptr;
        std::atomic<bool> m_bStop{false};
        SSplit* m_pTask = nullptr;
        int64_t m_nLeaves = 0;
        int64_t m_nNodes = 0;
    };

    int Node(int w, uint64_t own, uint64_t opp, int alpha, int beta);
    // The owner's side of a split: offers the moves, works on them, waits;
    // for SolveEvery's split hands each value to onValue as it comes in.
    void Split(int w, SSplit& split, const std::function<void(int, int)>* onValue = nullptr);
    // Takes a move of split and searches it on worker w; false when there is
    // none to take. The lock is held on entry and on return.
    bool RunOne(int w, SSplit& split, std::unique_lock<std::mutex>& lock);
    // An owner waiting for the moves it offered (lock held): until one is
    // searched, or for the engine's thread a few milliseconds, after which
    // it polls the engine's stop and clock.
    void Wait(int w, std::unique_lock<std::mutex>& lock);
    // The lock held: the move of split that worker w would take next, or
    // -1; the first open split with a move for w, or nullptr.
    int Claim(int w, const SSplit& split) const;
    SSplit* Claimable(int w) const;
    // The lock held for all below: whether split or a split above it was
    // cut, or the solve stopped; the stop of the workers under split; the
    // stop of all; split no longer open.
    bool CutAbove(const SSplit* split) const;
    void StopUnder(const SSplit* split);
    void StopAll();
    void Close(SSplit* split);
    // An open split offered by a node below one of split's moves, or nullptr.
    SSplit* OpenBelow(const SSplit* split) const;
    void HelperLoop(int w);

    CRevEngine& m_Engine;
    std::unique_ptr<SWorker[]> m_Workers;
    int m_nWorkers = 1; // workers whose threads run (the first is the caller)
    std::vector<std::thread> m_Threads;

    std::mutex m_Lock;
    std::condition_variable m_Work; // a move offered, or the end
    std::condition_variable m_Done; // a move searched
    // Guarded by m_Lock.
    bool m_bQuit = false;
    bool m_bStopped = false;     // the engine's stop or clock cut the solve
    std::vector<SSplit*> m_Open; // splits with moves left to take, oldest first
    int64_t m_nLeaves = 0;       // the helpers' counters, taken after each move
    int64_t m_nNodes = 0;
};
