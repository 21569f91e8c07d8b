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
    if (alpha >= 64)
        return 64;
    if (alpha < -64)
        return -64;
    return Node(0, own, opp, alpha, alpha + 1);
}

int64_t CSplitSolve::TakeLeaves() {
    std::lock_guard<std::mutex> guard(m_Lock);
    int64_t n = 0;
    for (int w = 0; w < m_nWorkers; w++) {
        n += m_Workers[w].m_nLeaves + m_Workers[w].m_pSolver->TakeLeaves();
        m_Workers[w].m_nLeaves = 0;
    }
    return n;
}

int64_t CSplitSolve::TakeNodes() {
    std::lock_guard<std::mutex> guard(m_Lock);
    int64_t n = 0;
    for (int w = 0; w < m_nWorkers; w++) {
        n += m_Workers[w].m_nNodes + m_Workers[w].m_pSolver->TakeNodes();
        m_Workers[w].m_nNodes = 0;
    }
    return n;
}

int CSplitSolve::Node(int w, uint64_t own, uint64_t opp, int alpha, int beta) {
    SWorker& me = m_Workers[w];
    CEndSolver& solver = *me.m_pSolver;
    if (me.m_bStop)
        return 0;
    const int empties = 64 - BitKernel::Count(own | opp);
    if (empties < kSplitEmpties) {
        const int score = beta == alpha + 1 ? solver.Test(m_Engine, own, opp, alpha)
                                            : solver.Search(m_Engine, own, opp, alpha, beta);
        if (w == 0 && m_Engine.m_nAbort) {
            std::lock_guard<std::mutex> guard(m_Lock);
            StopAll();
        }
        return score;
    }
    if (!BitKernel::Moves(own, opp)) {
        if (!BitKernel::Moves(opp, own)) {
            me.m_nLeaves++;
            return BitKernel::Count(own) - BitKernel::Count(opp);
        }
        return -Node(w, opp, own, -beta, -alpha);
    }
    me.m_nNodes++;
    int lower = 0, upper = 0, move = 0;
    if (solver.Lookup(own, opp, lower, upper, move)) {
        if (lower >= beta)
            return lower;
        if (upper <= alpha)
            return upper;
        if (lower == upper)
            return lower;
    }

    SSplit split;
    const int n = solver.OrderedMoves(m_Engine, own, opp, split.m_nSquare);
    for (int i = 0; i < n; i++) {
        const uint64_t f = BitKernel::Flips(split.m_nSquare[i], own, opp);
        split.m_Own[i] = opp & ~f;
        split.m_Opp[i] = own | f | BitKernel::Bit(split.m_nSquare[i]);
    }
    // The first move here, the others offered.
    int best = -Node(w, split.m_Own[0], split.m_Opp[0], -beta, -alpha);
    int bestMove = split.m_nSquare[0];
    if (me.m_bStop)
        return 0;
    if (best < beta && n > 1) {
        split.m_nNext = 1;
        split.m_nCount = n;
        split.m_nAlpha = std::max(alpha, best);
        split.m_nBeta = beta;
        split.m_nBest = best;
        split.m_nBestMove = bestMove;
        Split(w, split);
        if (me.m_bStop)
            return 0;
        best = split.m_nBest;
        bestMove = split.m_nBestMove;
    }
    solver.Record(own, opp, alpha, beta, best, bestMove);
    return best;
}

void CSplitSolve::Split(int w, SSplit& split) {
    SWorker& me = m_Workers[w];
    std::unique_lock<std::mutex> lock(m_Lock);
    split.m_pParent = me.m_pTask;
    m_Open.push_back(&split);
    m_Work.notify_all();
    m_Done.notify_all(); // owners waiting above may help
    for (;;) {
        if (RunOne(w, split, lock))
            continue;
        if (split.m_nRunning == 0)
            break;
        // Waiting for the moves of its split, a thread works on the moves
        // that the nodes of those moves offered: its split ends no sooner.
        if (SSplit* below = OpenBelow(&split)) {
            RunOne(w, *below, lock);
            continue;
        }
        if (w != 0) {
            m_Done.wait(lock);
            continue;
        }
        m_Done.wait_for(lock, kWatchInterval);
        if (!m_bStopped) {
            // The stop event is looked at on every call, not every 200th.
            m_Engine.m_nPoll = 0;
            lock.unlock();
            const bool abort = m_Engine.CheckAbort();
            lock.lock();
            if (abort)
                StopAll();
        }
    }
    Close(&split);
    me.m_bStop = CutAbove(split.m_pParent);
}

bool CSplitSolve::RunOne(int w, SSplit& split, std::unique_lock<std::mutex>& lock) {
    if (split.m_nNext >= split.m_nCount || CutAbove(&split)) {
        Close(&split);
        return false;
    }
    const int k = split.m_nNext++;
    if (split.m_nNext == split.m_nCount)
        Close(&split);
    const int a = split.m_nAlpha, beta = split.m_nBeta;
    SWorker& me = m_Workers[w];
    SSplit* const outer = me.m_pTask;
    me.m_pTask = &split;
    split.m_nRunning++;
    lock.unlock();

    int score = -Node(w, split.m_Own[k], split.m_Opp[k], -a - 1, -a);
    if (!me.m_bStop && score > a && score < beta)
        score = -Node(w, split.m_Own[k], split.m_Opp[k], -beta, -a);

    lock.lock();
    const bool stopped = me.m_bStop;
    me.m_pTask = outer;
    split.m_nRunning--;
    if (!stopped && !split.m_bCut) {
        if (score > split.m_nBest) {
            split.m_nBest = score;
            split.m_nBestMove = split.m_nSquare[k];
        }
        if (split.m_nBest >= beta) {
            split.m_bCut = true;
            Close(&split);
            StopUnder(&split);
        } else if (split.m_nBest > split.m_nAlpha) {
            split.m_nAlpha = split.m_nBest;
        }
    }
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
    for (int w = 0; w < m_nWorkers; w++)
        for (const SSplit* s = m_Workers[w].m_pTask; s; s = s->m_pParent)
            if (s == split) {
                m_Workers[w].m_bStop = true;
                break;
            }
}

void CSplitSolve::StopAll() {
    m_bStopped = true;
    for (int w = 0; w < m_nWorkers; w++)
        m_Workers[w].m_bStop = true;
    m_Done.notify_all();
}

CSplitSolve::SSplit* CSplitSolve::OpenBelow(const SSplit* split) const {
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
        m_Work.wait(lock, [this] { return m_bQuit || (!m_bStopped && !m_Open.empty()); });
        if (m_bQuit)
            return;
        RunOne(w, *m_Open.front(), lock);
    }
}
