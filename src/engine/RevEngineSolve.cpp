// Endgame solving: the scores of finished games and of the last empty square,
// and the final iteration of a solving search on bitboards.
//
// Scores are from black's point of view. A finished game scores 0 for a
// draw, 60 + margin for a black win and -60 + margin (margin < 0) for a white
// win; in win/loss mode every win is 60 and every loss -60. The last empty
// square is scored without playing it, from the disc difference the move
// would leave.
//
// Method. In the final iteration of a solving search every line runs to the
// end of the game, so the evaluation is never reached: the nodes need only
// the two bitboards (and the table keys), not a CRevBoard. SolveBits runs
// Search's steps there (RevEngineSearch.cpp) in two parts:
//   SolveNode  move numbers up to 56: the table probe (up to 55) and store,
//              the ordering by EvalSimple (up to 53) or by parity (54, 55);
//   Tail<N>    from move number 57 on (N <= 4 empty squares): no table and
//              no ordering, so the empty squares are kept in a list in the
//              square order and the disc difference is carried along.
// Both make the same calls in the same order as Search - the stop poll, the
// pass rule, the node and leaf counts, the cut-offs, the table - so the
// answers and the counters are those of Search on CRevBoard copies (the
// tests compare the two, m_bNoShortcuts).
#include <cstring>

#include "engine/RevEngine.h"
#include "engine/SearchBits.h"

using namespace SearchBits;

int CRevEngine::FinalScore(const CRevBoard& board) const {
    return ScoreOfDiff(board.m_nBlack - board.m_nWhite);
}

int CRevEngine::LastSquareScore(const CRevBoard& board, int mv, int d) const {
    return ScoreOfDiff(board.DiffAfter(mv, d));
}

namespace {

// Flips with a quick answer for a square without an opponent disc beside it.
inline uint64_t FlipsNear(int s, uint64_t own, uint64_t opp) {
    return (BitKernel::Neighbours(s) & opp) ? Flips(s, own, opp) : 0;
}

// One node of the tail with N empty squares (listed in the square order);
// diff is black's discs minus white's. Search's steps, on bitboards.
// The four levels are inlined into one function (EnterTail).
template <int N>
__attribute__((always_inline)) inline int Tail(CRevEngine& e, uint64_t black, uint64_t white,
                                               int diff, int a, int v, int b,
                                               const uint8_t* empty) {
    // 1. The stop poll.
    if (e.PollAbort())
        return EVAL_NO_MOVE;

    // 2. Side to move, or a pass, or the end of the game. The first legal
    //    move is found here; the later ones only when no cut-off came first.
    int d = 3 - a;
    uint64_t own = d == BLACK ? black : white;
    uint64_t opp = d == BLACK ? white : black;
    int i = 0;
    uint64_t flips = 0;
    while (i < N && !(flips = FlipsNear(empty[i], own, opp)))
        i++;
    int x, c;
    if (i < N) {
        x = b;
        c = v;
    } else {
        i = 0;
        while (i < N && !(flips = FlipsNear(empty[i], opp, own)))
            i++;
        if (i == N) {
            CRevEngine::CountOne(e.m_nLeaf);
            return Clamp(e.ScoreOfDiff(diff), v, b);
        }
        d = a;
        const uint64_t t = own;
        own = opp;
        opp = t;
        x = v;
        c = b;
    }
    CRevEngine::CountOne(e.m_nNode);
    const bool isBlack = d == BLACK;

    if constexpr (N == 1) {
        // 3. The last empty square: scored without playing it.
        CRevEngine::CountOne(e.m_nLeaf);
        const int k = Count(flips);
        const int r = e.ScoreOfDiff(isBlack ? diff + 2 * k + 1 : diff - 2 * k - 1);
        if (isBlack ? r > x : r < x)
            x = r;
        return (isBlack ? x > c : x < c) ? c : x;
    } else {
        // 3. The moves in the square order, each on a copy.
        uint8_t child[N - 1];
        for (;;) {
            int k = 0;
            for (int j = 0; j < N; j++)
                if (j != i)
                    child[k++] = empty[j];
            const int turned = Count(flips);
            const uint64_t nextOwn = own | flips | Bit(empty[i]);
            const uint64_t nextOpp = opp & ~flips;
            int r;
            if (isBlack)
                r = Tail<N - 1>(e, nextOwn, nextOpp, diff + 2 * turned + 1, d, x, c, child);
            else
                r = Tail<N - 1>(e, nextOpp, nextOwn, diff - 2 * turned - 1, d, x, c, child);
            if (e.m_nAbort)
                return EVAL_NO_MOVE;
            if (isBlack) {
                if (r > x)
                    x = r;
                if (x >= c)
                    break;
            } else {
                if (r < x)
                    x = r;
                if (x <= c)
                    break;
            }
            do
                i++;
            while (i < N && !(flips = FlipsNear(empty[i], own, opp)));
            if (i == N)
                break;
        }
        return (isBlack ? x > c : x < c) ? c : x;
    }
}

// The empty squares of a position in the square order.
inline int EmptyInOrder(uint64_t black, uint64_t white, uint8_t* out) {
    int list[64];
    const int n = ListInOrder(~(black | white), list);
    for (int i = 0; i < n; i++)
        out[i] = static_cast<uint8_t>(list[i]);
    return n;
}

// Enters the tail with the empty squares of the position.
int EnterTail(CRevEngine& e, uint64_t black, uint64_t white, int a, int v, int b) {
    uint8_t empty[64];
    const int n = EmptyInOrder(black, white, empty);
    const int diff = Count(black) - Count(white);
    switch (n) {
    case 1:
        return Tail<1>(e, black, white, diff, a, v, b, empty);
    case 2:
        return Tail<2>(e, black, white, diff, a, v, b, empty);
    case 3:
        return Tail<3>(e, black, white, diff, a, v, b, empty);
    case 4:
        return Tail<4>(e, black, white, diff, a, v, b, empty);
    default:
        break;
    }
    // A full board (the tail is entered with at most four empty squares).
    if (e.PollAbort())
        return EVAL_NO_MOVE;
    CRevEngine::CountOne(e.m_nLeaf);
    return Clamp(e.ScoreOfDiff(diff), v, b);
}

// EvalSimple of a position given by its bitboards.
inline int SimpleOf(CRevEngine& e, uint64_t black, uint64_t white, int s) {
    CRevBoard board;
    MakeLight(board, black, white);
    return e.EvalSimple(board, s);
}

// One node of the final iteration of a solving search up to move number 56:
// Search's steps with the table and the solving orderings, on bitboards.
// keyA / keyB are the table keys without the colour to move.
int SolveNode(CRevEngine& e, uint64_t black, uint64_t white, uint32_t keyA, uint32_t keyB, int a,
              int v, int b) {
    // 1. The stop poll. (The board is never full here, and depth is the
    //    number of empty squares, at least 5.)
    if (e.PollAbort())
        return EVAL_NO_MOVE;
    const int moveNo = Count(black | white) - 3;

    // 2. Side to move, or a pass, or the end of the game.
    int d = 3 - a;
    uint64_t own = d == BLACK ? black : white;
    uint64_t opp = d == BLACK ? white : black;
    uint64_t legal = Moves(own, opp);
    int x, c;
    if (legal) {
        x = b;
        c = v;
    } else {
        legal = Moves(opp, own);
        if (!legal) {
            CRevEngine::CountOne(e.m_nLeaf);
            return Clamp(e.ScoreOfDiff(Count(black) - Count(white)), v, b);
        }
        d = a;
        const uint64_t t = own;
        own = opp;
        opp = t;
        x = v;
        c = b;
    }
    const bool isBlack = d == BLACK;

    // 3. The table probe (move numbers up to 55).
    const uint32_t hash = keyA + static_cast<uint32_t>(d);
    const uint32_t check = keyB + static_cast<uint32_t>(d);
    CRevHash& table = e.m_Hash;
    int slot = -1;
    int h1 = -1, h2 = -1;
    if (moveNo <= 55) {
        slot = LookupSlot(table, hash, check);
        if (table.Probe(slot, d, x, c, 1, h1, h2))
            return x;
    } else {
        // Looked up only for the store, after the moves: fetched meanwhile.
        __builtin_prefetch(&table.m_pEntry[hash & static_cast<uint32_t>(table.m_nSize - 1)]);
    }
    CRevEngine::CountOne(e.m_nNode);

    // 4. The moves: the table's first, else ordered by EvalSimple (up to
    //    53) or by parity (54, 55), or left in the square order (56).
    int moves[64];
    const int n = ListTableFirst(legal, h1, h2, moves);
    uint64_t flips[64]; // valid when haveFlips: the discs each move turns
    bool haveFlips = false;
    if (h1 == -1 && moveNo <= 55) {
        int scores[64];
        if (moveNo <= 53) {
            // The sort carries indices, so that the flips found here stay
            // with their moves.
            uint64_t found[64];
            int order[64];
            for (int i = 0; i < n; i++) {
                const uint64_t f = found[i] = Flips(moves[i], own, opp);
                const uint64_t nextOwn = own | f | Bit(moves[i]), nextOpp = opp & ~f;
                scores[i] =
                    isBlack ? SimpleOf(e, nextOwn, nextOpp, a) : SimpleOf(e, nextOpp, nextOwn, a);
                order[i] = i;
            }
            CRevEngine::SortMoves(order, scores, n, isBlack);
            int sorted[64];
            for (int i = 0; i < n; i++) {
                sorted[i] = moves[order[i]];
                flips[i] = found[order[i]];
            }
            for (int i = 0; i < n; i++)
                moves[i] = sorted[i];
            haveFlips = true;
        } else {
            const uint64_t empty = ~(black | white);
            for (int i = 0; i < n; i++)
                scores[i] = (Count(BitKernel::Neighbours(moves[i]) & empty) & 1) ? 0 : 100;
            CRevEngine::SortMoves(moves, scores, n, 1);
        }
    }

    // Children that probe the table (move numbers up to 55) have their
    // entries fetched from memory together, before the first one is searched.
    uint32_t childKeyA[64], childKeyB[64];
    const bool early = moveNo + 1 <= 55;
    if (early) {
        const uint32_t mask = static_cast<uint32_t>(table.m_nSize - 1);
        for (int i = 0; i < n; i++) {
            const uint64_t f = haveFlips ? flips[i] : (flips[i] = Flips(moves[i], own, opp));
            childKeyA[i] = KeyAfter(table.m_nKeyA, keyA, moves[i], d, f);
            childKeyB[i] = KeyAfter(table.m_nKeyB, keyB, moves[i], d, f);
            __builtin_prefetch(
                &table.m_pEntry[(childKeyA[i] + static_cast<uint32_t>(3 - d)) & mask]);
        }
        haveFlips = true;
    }

    // 5. Each move on a copy.
    int w = moves[0];
    const int x0 = x;
    for (int i = 0; i < n; i++) {
        const int mv = moves[i];
        const uint64_t f = haveFlips ? flips[i] : Flips(mv, own, opp);
        uint64_t nextOwn = own, nextOpp = opp;
        uint32_t childA = keyA, childB = keyB;
        if (f) {
            nextOwn = own | f | Bit(mv);
            nextOpp = opp & ~f;
            if (early) {
                childA = childKeyA[i];
                childB = childKeyB[i];
            } else {
                childA = KeyAfter(table.m_nKeyA, keyA, mv, d, f);
                childB = KeyAfter(table.m_nKeyB, keyB, mv, d, f);
            }
        }
        const uint64_t nextBlack = isBlack ? nextOwn : nextOpp;
        const uint64_t nextWhite = isBlack ? nextOpp : nextOwn;
        int r;
        if (f && moveNo + 1 >= 57)
            r = EnterTail(e, nextBlack, nextWhite, d, x, c);
        else
            r = SolveNode(e, nextBlack, nextWhite, childA, childB, d, x, c);
        if (e.m_nAbort)
            return EVAL_NO_MOVE;
        if (TakeAnswer(isBlack, r, mv, x, w, c))
            break;
    }

    if (isBlack ? x > c : x < c)
        x = c;

    // 6. The store (solving: move numbers up to 56, which is all of them here).
    if (slot < 0 && moveNo > 55)
        slot = TableFull(table) ? -1 : LookupSlot(table, hash, check);
    if (slot < 0 && TableFull(table))
        return x;
    table.Store(UnreadPosition(), d, x, c, x0, w, 1, slot, check, 1);
    return x;
}

} // namespace

int CRevEngine::SolveBits(uint64_t black, uint64_t white, int a, int v, int b) {
    if (Count(black | white) - 3 >= 57)
        return EnterTail(*this, black, white, a, v, b);
    return SolveNode(*this, black, white, KeySum(m_Hash.m_nKeyA, black, white),
                     KeySum(m_Hash.m_nKeyB, black, white), a, v, b);
}
