// CSplitSolve: see SplitSolve.h.
#include "engine/SplitSolve.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/BitKernel.h"
#include "engine/EndSolver.h"
#include "engine/RevEngine.h"

namespace {

// How often the engine's thread, waiting for the moves of its split, looks
// at the engine's stop and clock.
constexpr auto kWatchInterval = std::chrono::milliseconds(5);

} // namespace

CSplitSolve::CSplitSolve(CRevEngine& engine, CEndSolver* const* solvers, int count)
    : m_Engine(engine), m_Workers(new SWorker[count]) {
    // The engine's solver polls the engine as well as its flag; the helpers
    // poll their flags alone.
    m_Workers[0].m_pSolver = solvers[0];
    solvers[0]->ShareStop(&m_Workers[0].m_bStop, true);
    m_Threads.reserve(count - 1);
    for (int w = 1; w < count; w++) {
        m_Workers[w].m_pSolver = solvers[w];
        solvers[w]->ShareStop(&m_Workers[w].m_bStop, false);
        try {
            m_Threads.emplace_back([this, w] { HelperLoop(w); });
        } catch (const std::system_error&) {
            // The destructor takes the flags back only from workers counted in m_nWorkers, so a
            // solver without a thread must lose its flag here.
            solvers[w]->ShareStop(nullptr);
            break; // the threads started take every move
        }
        std::lock_guard<std::mutex> guard(m_Lock);
        m_nWorkers = w + 1;
    }
}

CSplitSolve::~CSplitSolve() {
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // Set under the lock, so that a helper between testing its condition and falling asleep
        // cannot miss the wake-up. The joins come first, so no helper thread runs when its solver
        // loses its flag.
        m_bQuit = true;
    }
    m_Work.notify_all();
    for (std::thread& thread : m_Threads)
        thread.join();
    for (int w = 0; w < m_nWorkers; w++)
        m_Workers[w].m_pSolver->ShareStop(nullptr);
}

int CSplitSolve::Search(uint64_t own, uint64_t opp, int alpha, int beta) {
    return Node(0, own, opp, std::max(alpha, -64), std::min(beta, 64));
}

int CSplitSolve::Test(uint64_t own, uint64_t opp, int alpha) {
    // No score exceeds 64 and each one exceeds an alpha below -64, so both cases are answered
    // without a search.
    if (alpha >= 64)
        return 64;
    if (alpha < -64)
        return -64;
    return Node(0, own, opp, alpha, alpha + 1);
}

// The engine's thread keeps its own counters; a helper's are taken into the
// totals, under the lock, after each move it searched.
int64_t CSplitSolve::TakeLeaves() {
    std::lock_guard<std::mutex> guard(m_Lock);
    SWorker& first = m_Workers[0];
    const int64_t n = m_nLeaves + first.m_nLeaves + first.m_pSolver->TakeLeaves();
    m_nLeaves = first.m_nLeaves = 0;
    return n;
}

int64_t CSplitSolve::TakeNodes() {
    std::lock_guard<std::mutex> guard(m_Lock);
    SWorker& first = m_Workers[0];
    const int64_t n = m_nNodes + first.m_nNodes + first.m_pSolver->TakeNodes();
    m_nNodes = first.m_nNodes = 0;
    return n;
}

bool CSplitSolve::SolveEvery(const uint64_t* own, const uint64_t* opp, int n,
                             const std::function<void(int, int)>& onValue) {
    // n may be at most 64, the size of these arrays. Split returns only when none of the moves is
    // running, so no helper is left with a pointer into this stack frame.
    int owner[64];
    bool taken[64] = {};
    int solved[64];
    int score[64];
    {
        // The helpers are idle: their tables can be read.
        std::lock_guard<std::mutex> guard(m_Lock);
        for (int k = 0; k < n; k++) {
            owner[k] = -1;
            for (int w = 0; w < m_nWorkers && owner[k] < 0; w++)
                if (m_Workers[w].m_pSolver->Holds(own[k], opp[k]))
                    owner[k] = w;
        }
    }
    SSplit split;
    split.m_pOwn = own;
    split.m_pOpp = opp;
    split.m_nCount = n;
    split.m_bEvery = true;
    split.m_pOwner = owner;
    split.m_pTaken = taken;
    split.m_pSolved = solved;
    split.m_pScore = score;
    Split(0, split, &onValue);
    return !m_bStopped;
}

// A fail-soft negamax node on worker w, scored for own. The 0 returned after a stop is no score:
// the callers here look at m_bStop before they use or record it.
int CSplitSolve::Node(int w, uint64_t own, uint64_t opp, int alpha, int beta) {
    SWorker& me = m_Workers[w];
    CEndSolver& solver = *me.m_pSolver;
    if (me.m_bStop)
        return 0;
    const int empties = 64 - BitKernel::Count(own | opp);
    if (empties < kSplitEmpties) {
        const int score = beta == alpha + 1 ? solver.Test(m_Engine, own, opp, alpha)
                                            : solver.Search(m_Engine, own, opp, alpha, beta);
        // Only worker 0's solver polls the engine, so its thread has to pass the stop on to the
        // helpers.
        if (w == 0 && m_Engine.m_nAbort) {
            std::lock_guard<std::mutex> guard(m_Lock);
            StopAll();
        }
        return score;
    }
    if (!BitKernel::Moves(own, opp)) {
        if (!BitKernel::Moves(opp, own)) {
            me.m_nLeaves++;
            // Neither side can move: the score is the plain disc difference, the empty squares
            // credited to nobody, so 30 discs against 10 give 20.
            return BitKernel::Count(own) - BitKernel::Count(opp);
        }
        // A pass swaps the sides, so the window is negated and reversed: (4, 10) becomes (-10,
        // -4).
        return -Node(w, opp, own, -beta, -alpha);
    }
    me.m_nNodes++;
    int lower = 0, upper = 0, move = 0;
    if (solver.Lookup(own, opp, lower, upper, move)) {
        // A stored bound answers the node only where it settles the window: for (4, 6) a lower
        // bound of 8 returns 8, while bounds of 2 and 10 leave the node to be searched.
        if (lower >= beta)
            return lower;
        if (upper <= alpha)
            return upper;
        if (lower == upper)
            return lower;
    }

    // A window that reaches the top of the scale: a move to a perfect score
    // is looked for first, on this thread, as the solver's own nodes do.
    if (beta >= 64 && beta > alpha + 1) {
        const int perfect = solver.PerfectMove(m_Engine, own, opp);
        if (w == 0 && m_Engine.m_nAbort) {
            std::lock_guard<std::mutex> guard(m_Lock);
            StopAll();
        }
        if (me.m_bStop || solver.WasStopped())
            return 0;
        if (perfect >= 0) {
            solver.Record(own, opp, alpha, beta, 64, perfect);
            return 64;
        }
    }

    int squares[32];
    uint64_t childOwn[32], childOpp[32];
    const int n = solver.OrderedMoves(m_Engine, own, opp, squares);
    for (int i = 0; i < n; i++) {
        const uint64_t f = BitKernel::Flips(squares[i], own, opp);
        childOwn[i] = opp & ~f;
        childOpp[i] = own | f | BitKernel::Bit(squares[i]);
    }
    // The first move here, the others offered.
    int best = -Node(w, childOwn[0], childOpp[0], -beta, -alpha);
    int bestMove = squares[0];
    if (me.m_bStop)
        return 0;
    if (best < beta && n > 1) {
        SSplit split;
        split.m_pOwn = childOwn;
        split.m_pOpp = childOpp;
        split.m_pSquare = squares;
        split.m_nNext = 1;
        split.m_nCount = n;
        // Alpha and best are kept apart because best may lie below the window. With alpha 4 and a
        // first score of -2, a later move scoring 2 raises best to 2, but the tests still run
        // against 4.
        split.m_nAlpha = std::max(alpha, best);
        split.m_nBeta = beta;
        split.m_nBest = best;
        split.m_nBestMove = bestMove;
        Split(w, split);
        // A stopped split holds the best of only some moves, which must not reach the table.
        if (me.m_bStop)
            return 0;
        best = split.m_nBest;
        bestMove = split.m_nBestMove;
    }
    solver.Record(own, opp, alpha, beta, best, bestMove);
    return best;
}

void CSplitSolve::Split(int w, SSplit& split, const std::function<void(int, int)>* onValue) {
    SWorker& me = m_Workers[w];
    std::unique_lock<std::mutex> lock(m_Lock);
    split.m_pParent = me.m_pTask;
    m_Open.push_back(&split);
    m_Work.notify_all();
    m_Done.notify_all(); // owners waiting above may help
    for (int delivered = 0;;) {
        // Values are handed over before another move is started. The lock is released for the
        // call, so the loop begins again and looks at the state afresh.
        if (onValue && delivered < split.m_nSolved) {
            const int k = split.m_pSolved[delivered++];
            lock.unlock();
            (*onValue)(k, split.m_pScore[k]);
            lock.lock();
            continue;
        }
        if (RunOne(w, split, lock))
            continue;
        // Done when nothing runs and nothing is left that another worker
        // is to take (SolveEvery's moves of their owners).
        if (split.m_nRunning == 0 &&
            (!split.m_bEvery || CutAbove(&split) || split.m_nNext >= split.m_nCount))
            break;
        // Waiting for the moves of its split, a thread works on the moves
        // that the nodes of those moves offered: its split ends no sooner.
        if (SSplit* below = OpenBelow(&split)) {
            // The result can be ignored: if the split below has no move to give, RunOne has closed
            // it, so the next pass finds another one or waits instead of spinning.
            RunOne(w, *below, lock);
            continue;
        }
        Wait(w, lock);
    }
    Close(&split);
    // A cut of this very split may have set the flag, but it ends only this split's work. The
    // owner's node goes on unless something above was cut or the solve stopped.
    me.m_bStop = CutAbove(split.m_pParent);
}

void CSplitSolve::Wait(int w, std::unique_lock<std::mutex>& lock) {
    if (w != 0) {
        m_Done.wait(lock);
        return;
    }
    m_Done.wait_for(lock, kWatchInterval);
    if (m_bStopped)
        return;
    // The stop event is looked at on every call, not every 200th.
    m_Engine.m_nPoll = 0;
    lock.unlock();
    const bool abort = m_Engine.CheckAbort();
    lock.lock();
    if (abort)
        StopAll();
}

int CSplitSolve::Claim(int w, const SSplit& split) const {
    if (CutAbove(&split) || split.m_nNext >= split.m_nCount)
        return -1;
    if (!split.m_bEvery)
        return split.m_nNext;
    // Its own moves first, then those of no worker, in the root order.
    for (int pass = 0; pass < 2; pass++)
        for (int k = 0; k < split.m_nCount; k++)
            if (!split.m_pTaken[k] && split.m_pOwner[k] == (pass == 0 ? w : -1))
                return k;
    return -1;
}

CSplitSolve::SSplit* CSplitSolve::Claimable(int w) const {
    for (SSplit* open : m_Open)
        if (Claim(w, *open) >= 0)
            return open;
    return nullptr;
}

bool CSplitSolve::RunOne(int w, SSplit& split, std::unique_lock<std::mutex>& lock) {
    const int k = Claim(w, split);
    if (k < 0) {
        // In SolveEvery's split, worker w may find nothing while moves remain for their owners.
        // The split then stays open; it is closed only when nobody can take more.
        if (CutAbove(&split) || split.m_nNext >= split.m_nCount)
            Close(&split);
        return false;
    }
    if (split.m_bEvery)
        split.m_pTaken[k] = true;
    if (++split.m_nNext == split.m_nCount)
        Close(&split);
    const int a = split.m_nAlpha, beta = split.m_nBeta;
    SWorker& me = m_Workers[w];
    SSplit* const outer = me.m_pTask;
    me.m_pTask = &split;
    // Counted before the lock is released: the split lies on its owner's stack, and the owner may
    // leave only when this count is back at 0.
    split.m_nRunning++;
    lock.unlock();

    const uint64_t own = split.m_pOwn[k], opp = split.m_pOpp[k];
    int score;
    if (split.m_bEvery) {
        score = -Node(w, own, opp, -64, 64);
    } else {
        // With a = 4 and beta = 10 the test asks only whether the move beats 4. A score of 6 is
        // searched again with (4, 10) for its exact value; 3 fails and 12 cuts, both without a
        // second search. In a null-window node beta is a + 1, so no score falls between and the
        // second search never runs.
        score = -Node(w, own, opp, -a - 1, -a);
        if (!me.m_bStop && score > a && score < beta)
            score = -Node(w, own, opp, -beta, -a);
    }

    lock.lock();
    // Read before the flag is set anew below, since it decides whether the score counts. A stopped
    // search returns a meaningless number.
    const bool stopped = me.m_bStop;
    me.m_pTask = outer;
    split.m_nRunning--;
    if (w != 0) {
        m_nLeaves += me.m_nLeaves + me.m_pSolver->TakeLeaves();
        m_nNodes += me.m_nNodes + me.m_pSolver->TakeNodes();
        me.m_nLeaves = me.m_nNodes = 0;
    }
    if (split.m_bEvery) {
        if (!stopped) {
            split.m_pScore[k] = score;
            split.m_pSolved[split.m_nSolved++] = k;
        }
    } else if (!stopped && !split.m_bCut) {
        if (score > split.m_nBest) {
            split.m_nBest = score;
            split.m_nBestMove = split.m_pSquare[k];
        }
        if (split.m_nBest >= beta) {
            split.m_bCut = true;
            Close(&split);
            StopUnder(&split);
        } else if (split.m_nBest > split.m_nAlpha) {
            split.m_nAlpha = split.m_nBest;
        }
    }
    // The worker returns to the task it had before, so its flag must answer for that one: a cut of
    // the split just left no longer concerns it.
    me.m_bStop = CutAbove(outer);
    m_Done.notify_all();
    return true;
}

bool CSplitSolve::CutAbove(const SSplit* split) const {
    for (; split; split = split->m_pParent)
        if (split->m_bCut)
            return true;
    return m_bStopped;
}

void CSplitSolve::StopUnder(const SSplit* split) {
    // A worker may be several splits deep, so its whole chain of parents is searched. The break
    // leaves only the inner loop, and the other workers are still looked at.
    for (int w = 0; w < m_nWorkers; w++)
        for (const SSplit* s = m_Workers[w].m_pTask; s; s = s->m_pParent)
            if (s == split) {
                m_Workers[w].m_bStop = true;
                break;
            }
}

void CSplitSolve::StopAll() {
    // Nothing sets this back to false, so after a stop no split gives out moves and this object
    // solves nothing more. Idle helpers need no wake-up, as their condition refuses work from now
    // on.
    m_bStopped = true;
    for (int w = 0; w < m_nWorkers; w++)
        m_Workers[w].m_bStop = true;
    m_Done.notify_all();
}

CSplitSolve::SSplit* CSplitSolve::OpenBelow(const SSplit* split) const {
    // The walk starts at the parent, so split itself is never the answer.
    for (SSplit* open : m_Open)
        for (const SSplit* s = open->m_pParent; s; s = s->m_pParent)
            if (s == split)
                return open;
    return nullptr;
}

void CSplitSolve::Close(SSplit* split) {
    m_Open.erase(std::remove(m_Open.begin(), m_Open.end(), split), m_Open.end());
}

void CSplitSolve::HelperLoop(int w) {
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;) {
        SSplit* split = nullptr;
        // The condition is tested with the lock held and RunOne is entered under the same hold, so
        // the move seen here cannot be taken by another thread in between.
        m_Work.wait(lock, [this, w, &split] {
            return m_bQuit || (!m_bStopped && (split = Claimable(w)) != nullptr);
        });
        if (m_bQuit)
            return;
        RunOne(w, *split, lock);
    }
}
