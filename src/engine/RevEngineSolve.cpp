// Endgame solving: the scores of finished games and of the last empty square,
// and the last four plies of a solving search's final iteration.
//
// Scores are from black's point of view. A finished game scores 0 for a
// draw, 60 + margin for a black win and -60 + margin (margin < 0) for a white
// win; in win/loss mode every win is 60 and every loss -60. The last empty
// square is scored without playing it, from the disc difference the move
// would leave.
//
// SolveTail is Search (RevEngineSearch.cpp) for the nodes the table and the
// ordering never touch: in a solving search's final iteration from move
// number 57 on, Search neither probes (only up to 55) nor stores (only up to
// 56) nor orders (none from 56 on). Such a node needs no CRevBoard: the two
// bitboards and the empty squares in the square order are enough. It makes
// the same calls in the same order as Search would - the stop poll, the pass
// rule, the node and leaf counts, the cut-offs - so the answers and the
// counters are those of Search.
#include <cstring>

#include "engine/RevEngine.h"
#include "engine/SearchBits.h"

using namespace SearchBits;

const SearchBits::Tables SearchBits::g_Tables;

SearchBits::Tables::Tables()
{
    static const int kRow[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    static const int kCol[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    for (int s = 0; s < 64; s++) {
        const int row = s / 8, col = s % 8;
        for (int d = 0; d < 8; d++) {
            uint64_t ray = 0;
            for (int r = row + kRow[d], c = col + kCol[d]; r >= 0 && r < 8 && c >= 0 && c < 8;
                 r += kRow[d], c += kCol[d])
                ray |= Bit(r * 8 + c);
            m_nRay[d][s] = ray;
        }
        uint64_t around = 0;
        for (int r = row - 1; r <= row + 1; r++)
            for (int c = col - 1; c <= col + 1; c++)
                if (r >= 0 && r < 8 && c >= 0 && c < 8 && (r != row || c != col))
                    around |= Bit(r * 8 + c);
        m_nAround[s] = around;
    }
    int pos[64];
    for (int p = 0; p < 64; p++)
        pos[g_SquareOrder[p]] = p;
    for (int k = 0; k < 8; k++) {
        for (int v = 0; v < 256; v++) {
            uint64_t ord = 0;
            for (int j = 0; j < 8; j++)
                if (v & (1 << j))
                    ord |= Bit(pos[k * 8 + j]);
            m_nOrder[k][v] = ord;
        }
    }
}

int CRevEngine::FinalScore(const CRevBoard& board) const
{
    return ScoreOfDiff(board.m_nBlack - board.m_nWhite);
}

int CRevEngine::LastSquareScore(const CRevBoard& board, int mv, int d) const
{
    return ScoreOfDiff(board.DiffAfter(mv, d));
}

namespace {

// One node of the tail with N empty squares (listed in the square order);
// diff is black's discs minus white's. Search's steps, on bitboards.
template <int N>
int Tail(CRevEngine& e, uint64_t black, uint64_t white, int diff, int a, int v, int b, const uint8_t* empty)
{
    // 1. The stop poll.
    if (e.PollAbort())
        return EVAL_NO_MOVE;

    // 2. Side to move, or a pass, or the end of the game.
    int d = 3 - a;
    uint64_t own = d == BLACK ? black : white;
    uint64_t opp = d == BLACK ? white : black;
    uint64_t flips[N];
    uint64_t any = 0;
    for (int i = 0; i < N; i++)
        any |= flips[i] = Flips(empty[i], own, opp);
    int x, c;
    if (any) {
        x = b;
        c = v;
    } else {
        for (int i = 0; i < N; i++)
            any |= flips[i] = Flips(empty[i], opp, own);
        if (!any) {
            e.m_nLeaf++;
            return e.ScoreOfDiff(diff);
        }
        d = a;
        const uint64_t t = own;
        own = opp;
        opp = t;
        x = v;
        c = b;
    }
    e.m_nNode++;
    const bool isBlack = d == BLACK;

    if constexpr (N == 1) {
        // 3. The last empty square: scored without playing it.
        e.m_nLeaf++;
        const int k = Count(flips[0]);
        const int r = e.ScoreOfDiff(isBlack ? diff + 2 * k + 1 : diff - 2 * k - 1);
        return isBlack ? (r > x ? r : x) : (r < x ? r : x);
    } else {
        // 3. The moves in the square order, each on a copy.
        uint8_t child[N - 1];
        for (int i = 0; i < N; i++) {
            if (!flips[i])
                continue;
            int k = 0;
            for (int j = 0; j < N; j++)
                if (j != i)
                    child[k++] = empty[j];
            const int turned = Count(flips[i]);
            const uint64_t nextOwn = own | flips[i] | Bit(empty[i]);
            const uint64_t nextOpp = opp & ~flips[i];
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
        }
        return x;
    }
}

}  // namespace

int CRevEngine::SolveTail(uint64_t black, uint64_t white, int a, int v, int b, const uint8_t* empty, int nEmpty)
{
    const int diff = Count(black) - Count(white);
    switch (nEmpty) {
    case 1:
        return Tail<1>(*this, black, white, diff, a, v, b, empty);
    case 2:
        return Tail<2>(*this, black, white, diff, a, v, b, empty);
    case 3:
        return Tail<3>(*this, black, white, diff, a, v, b, empty);
    case 4:
        return Tail<4>(*this, black, white, diff, a, v, b, empty);
    default:
        break;
    }
    // A full board (the tail is entered with at most four empty squares).
    if (PollAbort())
        return EVAL_NO_MOVE;
    m_nLeaf++;
    return ScoreOfDiff(diff);
}
