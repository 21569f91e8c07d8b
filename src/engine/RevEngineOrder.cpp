// Move ordering of the search: the order in which a node tries its moves when
// the transposition table remembers none for it.
//
// Three orderings, chosen by the solving mode, the move number and whether
// this is the final iteration:
//   1. shallow: each move is played on a copy and the copy scored by
//      EvalSimple (black's point of view); black tries the highest first,
//      white the lowest. Used while solving up to move number 53 and, outside
//      the solving modes, in every iteration but the final one.
//   2. parity: while solving at move numbers 54 and 55, a move whose square
//      and empty neighbours are odd in number comes before the others.
//   3. none: the square order of the move list stays (the final iteration of
//      an ordinary search, and solving from move number 56 on).
// The ordering scores are not counted as leaves.
#include "engine/RevEngine.h"
#include "engine/SearchBits.h"
#include "eval/RevEval.h"

void CRevEngine::OrderMoves(const CRevBoard& board, int* moves, int n, int a, int d, int final) {
    const bool solving = IsSolving();
    const int moveNo = board.m_nMoveNo;
    int scores[64];
    if (solving ? moveNo <= kLastEvalOrderMove : !final) {
        const uint64_t own = board.Bits(d), opp = board.Bits(Opponent(d));
        for (int i = 0; i < n; i++) {
            const uint64_t flips = SearchBits::Flips(moves[i], own, opp);
            if (m_pReferenceSearch) {
                CRevBoard copy = board;
                SearchBits::PlayOn(copy, moves[i], d, flips);
                scores[i] = EvalSimple(copy, a);
            } else {
                const uint64_t nextOwn = own | flips | SearchBits::Bit(moves[i]),
                               nextOpp = opp & ~flips;
                scores[i] = d == BLACK ? CRevEval::EvalSimpleBits(nextOwn, nextOpp, a)
                                       : CRevEval::EvalSimpleBits(nextOpp, nextOwn, a);
            }
        }
        SortMoves(moves, scores, n, d == BLACK);
    } else if (solving && moveNo <= kLastProbeMove) {
        uint8_t around[64];
        if (!board.CountAround(moves, n, around))
            return;
        for (int i = 0; i < n; i++)
            scores[i] = (around[moves[i]] & 1) ? 100 : 0;
        SortMoves(moves, scores, n, 1);
    }
}

namespace {

// Selection sort: position i takes the first of the best scores behind it
// when that score is strictly better than its own. Not stable.
template <bool HighestFirst> void SelectionSort(int* moves, int* scores, int n) {
    auto better = [](int a, int b) { return HighestFirst ? a > b : a < b; };
    for (int i = 0; i < n - 1; i++) {
        int j = i + 1;
        for (int k = i + 2; k < n; k++) {
            if (better(scores[k], scores[j]))
                j = k;
        }
        if (better(scores[j], scores[i])) {
            int t = scores[i];
            scores[i] = scores[j];
            scores[j] = t;
            t = moves[i];
            moves[i] = moves[j];
            moves[j] = t;
        }
    }
}

} // namespace

void CRevEngine::SortMoves(int* moves, int* scores, int n, int highestFirst) {
    if (highestFirst)
        SelectionSort<true>(moves, scores, n);
    else
        SelectionSort<false>(moves, scores, n);
}
