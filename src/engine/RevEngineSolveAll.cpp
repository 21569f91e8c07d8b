// The exact solve of every root move (m_bAllMoves) on several threads.
//
// Valuing every root move exactly costs a full-window solve of each: at 24
// empty squares four times the work of proving the best move alone. The
// solves are independent, so they are shared out: each thread owns a solver
// (the engine's own m_Solver and the helpers of m_Helpers) and takes the next
// root move in the order of the preparatory iterations until none is left;
// in a second solve the moves whose positions a solver's table holds go to
// that solver, which has their proofs.
// The engine's thread does not solve; it waits, polls the stop and the clock
// every few milliseconds and raises a flag the solvers poll, and reports each
// move's value as it comes in. The best move is then chosen as the solve on
// one thread chooses it: the first in the root order of the highest value.
//
// The threads inherit the worker's lowered priority. Table entries are the
// solvers' own, so a move's nodes depend on which thread solved it and what
// that thread had solved before: node counts vary from run to run, the
// values never do.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <system_error>

#include "core/BitKernel.h"
#include "engine/RevEngine.h"

namespace {

// How often the engine's thread looks at the stop and the clock.
constexpr auto kWatchInterval = std::chrono::milliseconds(5);

int ProcessorsOffered() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

void CRevEngine::ClearSolvers() {
    m_Solver.Clear();
    for (std::unique_ptr<CEndSolver>& helper : m_Helpers)
        helper->Clear();
}

void CRevEngine::HelperSolvers(int threads, CEndSolver** solvers) {
    while (static_cast<int>(m_Helpers.size()) < threads - 1)
        m_Helpers.push_back(std::make_unique<CEndSolver>(kHelperTableBits));
    for (int t = 0; t < threads; t++)
        solvers[t] = t == 0 ? &m_Solver : m_Helpers[t - 1].get();
}

int CRevEngine::SolveThreads(int n) const {
    static const int offered = ProcessorsOffered();
    const int wanted = m_nSolveThreads > 0 ? m_nSolveThreads : offered;
    return std::clamp(std::min(wanted, n), 1, kMaxSolveThreads);
}

int CRevEngine::SolveEveryRootMove(const CRevBoard& root, const int* moves, int n, int& v,
                                   int& best, bool& moveDone) {
    const bool black = m_Request.m_nColor == BLACK;
    const uint64_t own = root.Bits(m_Request.m_nColor),
                   opp = root.Bits(Opponent(m_Request.m_nColor));
    const int threads = SolveThreads(n);

    // A second solve gives each move to the solver whose table holds its
    // position, if any (it proved it, or the move's position after it, in
    // the solve before); the others go to whichever thread is free first.
    CEndSolver* solvers[kMaxSolveThreads];
    HelperSolvers(threads, solvers);
    uint64_t childOwn[64], childOpp[64];
    int owner[64];
    for (int k = 0; k < n; k++) {
        const uint64_t f = BitKernel::Flips(moves[k], own, opp);
        childOwn[k] = opp & ~f;
        childOpp[k] = own | f | BitKernel::Bit(moves[k]);
        owner[k] = -1;
        for (int t = 0; t < threads && owner[k] < 0; t++)
            if (solvers[t]->Holds(childOwn[k], childOpp[k]))
                owner[k] = t;
    }

    // Shared with the solving threads, under lock: the moves solved in the
    // order they came in, their values (the root side's disc difference),
    // the counters of the finished solves and the threads still running.
    std::mutex lock;
    std::condition_variable changed;
    int diffs[64];
    int solved[64];
    int nSolved = 0;
    int64_t leaves = 0, nodes = 0;
    int running = 0;
    std::atomic<bool> claimed[64];
    for (int k = 0; k < n; k++)
        claimed[k] = false;
    std::atomic<bool> stop{false};
    int started = 0; // threads started; a move owned by a solver not among them is free

    // The next move of solver t: its own first, then a free one, in the root
    // order; -1 when none is left for it.
    auto claim = [&](int t) {
        for (int pass = 0; pass < 2; pass++)
            for (int k = 0; k < n; k++) {
                const int o = owner[k] < started ? owner[k] : -1;
                if ((pass == 0 ? o == t : o < 0) && !claimed[k].exchange(true))
                    return k;
            }
        return -1;
    };
    auto work = [&](int t) {
        CEndSolver* solver = solvers[t];
        solver->ShareStop(&stop);
        for (int k; !stop.load() && (k = claim(t)) >= 0;) {
            const int r = -solver->Search(*this, childOwn[k], childOpp[k], -64, 64);
            std::lock_guard<std::mutex> guard(lock);
            leaves += solver->TakeLeaves();
            nodes += solver->TakeNodes();
            if (solver->WasStopped())
                break;
            diffs[k] = r;
            solved[nSolved++] = k;
            changed.notify_one();
        }
        solver->ShareStop(nullptr);
        std::lock_guard<std::mutex> guard(lock);
        running--;
        changed.notify_one();
    };

    std::vector<std::thread> pool;
    pool.reserve(threads);
    {
        // The threads wait for the count of those started before they claim.
        std::lock_guard<std::mutex> guard(lock);
        for (int t = 0; t < threads; t++) {
            try {
                pool.emplace_back([&work, &lock, t] {
                    { std::lock_guard<std::mutex> wait(lock); }
                    work(t);
                });
            } catch (const std::system_error&) {
                break; // the threads started take every move
            }
        }
        started = running = static_cast<int>(pool.size());
    }
    if (pool.empty())
        return -1;

    // Values as they come in, reported at once. The best is chosen as one
    // thread chooses it: the first in the root order of the highest value
    // (among the moves solved before a cut).
    int reported = 0;
    int bestDiff = 0, bestK = n;
    moveDone = false;
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        const bool fresh = reported < nSolved;
        for (; reported < nSolved; reported++) {
            const int k = solved[reported];
            const int value = ScoreOfDiff(black ? diffs[k] : -diffs[k]);
            m_nMoveEval[moves[k]] = value;
            m_nCurMove = moves[k];
            if (bestK == n || diffs[k] > bestDiff || (diffs[k] == bestDiff && k < bestK)) {
                bestDiff = diffs[k];
                bestK = k;
                v = value;
                best = moves[k];
            }
            m_nCurValue = v;
            m_nCurBest = best;
            moveDone = true;
        }
        m_nLeaf += leaves;
        m_nNode += nodes;
        leaves = nodes = 0;
        if (fresh && !stop.load()) {
            guard.unlock();
            Report(100 * reported / n);
            guard.lock();
            continue; // more may have come in meanwhile
        }
        if (running == 0)
            break;
        changed.wait_for(guard, kWatchInterval);
        if (!stop.load()) {
            // The stop event is looked at on every call, not every 200th.
            m_nPoll = 0;
            guard.unlock();
            const bool abort = CheckAbort();
            guard.lock();
            if (abort)
                stop = true;
        }
    }
    guard.unlock();
    for (std::thread& thread : pool)
        thread.join();
    return m_nAbort;
}
