// The exact solve of every root move (m_bAllMoves) on several threads, and
// the threads' solvers.
//
// Valuing every root move exactly costs a full-window solve of each: at 24
// empty squares four times the work of proving the best move alone. The
// solves are independent, so they are shared out (CSplitSolve::SolveEvery):
// each thread owns a solver (the engine's own m_Solver and the helpers of
// m_Helpers) and takes the next root move in the order of the preparatory
// iterations; a thread with none left helps inside the moves still being
// solved. In a second solve the moves whose positions a solver's table holds
// go to that solver, which has their proofs. The engine's thread reports each
// move's value as it comes in; the best move is chosen as the solve on one
// thread chooses it: the first in the root order of the highest value.
//
// The threads inherit the worker's lowered priority. Table entries are the
// solvers' own, so a move's nodes depend on which thread solved it and what
// that thread had solved before: node counts vary from run to run, the
// values never do.
#include <sched.h>

#include <algorithm>
#include <thread>

#include "core/BitKernel.h"
#include "engine/RevEngine.h"
#include "engine/SplitSolve.h"

namespace {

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

int CRevEngine::SolveThreads() const {
    static const int offered = ProcessorsOffered();
    const int wanted = m_nSolveThreads > 0 ? m_nSolveThreads : offered;
    return std::clamp(wanted, 1, kMaxSolveThreads);
}

int CRevEngine::SolveEveryRootMove(const CRevBoard& root, const int* moves, int n,
                                   CSplitSolve& split, int& v, int& best, bool& moveDone) {
    const bool black = m_Request.m_nColor == BLACK;
    const uint64_t own = root.Bits(m_Request.m_nColor),
                   opp = root.Bits(Opponent(m_Request.m_nColor));
    uint64_t childOwn[64], childOpp[64];
    for (int k = 0; k < n; k++) {
        const uint64_t f = BitKernel::Flips(moves[k], own, opp);
        childOwn[k] = opp & ~f;
        childOpp[k] = own | f | BitKernel::Bit(moves[k]);
    }

    // Values as they come in, reported at once. The best is chosen as one
    // thread chooses it: the first in the root order of the highest value
    // (among the moves solved before a cut).
    int reported = 0;
    int bestDiff = 0, bestK = n;
    moveDone = false;
    split.SolveEvery(childOwn, childOpp, n, [&](int k, int diff) {
        const int value = ScoreOfDiff(black ? diff : -diff);
        m_nMoveEval[moves[k]] = value;
        m_nCurMove = moves[k];
        if (bestK == n || diff > bestDiff || (diff == bestDiff && k < bestK)) {
            bestDiff = diff;
            bestK = k;
            v = value;
            best = moves[k];
        }
        m_nCurValue = v;
        m_nCurBest = best;
        moveDone = true;
        m_nLeaf += split.TakeLeaves();
        m_nNode += split.TakeNodes();
        Report(100 * ++reported / n);
    });
    m_nLeaf += split.TakeLeaves();
    m_nNode += split.TakeNodes();
    return m_nAbort;
}
