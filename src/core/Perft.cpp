// Perft by plain recursion over copied boards. The last ply is counted in
// bulk: a side with moves contributes CountMoves leaves, a pass or a finished
// game one leaf.
#include "core/Perft.h"

namespace {

// board is this ply's own copy: HasMove may change its m_nFound.
uint64_t PerftFrom(CRevBoard& board, int color, int depth) {
    if (depth == 0)
        return 1;
    if (!board.HasMove(color)) {
        if (!board.HasMove(Opponent(color)))
            return 1; // game over
        return depth == 1 ? 1 : PerftFrom(board, Opponent(color), depth - 1);
    }
    if (depth == 1)
        return static_cast<uint64_t>(board.CountMoves(color));

    int moves[64];
    const int n = board.ListMoves(moves, color, -1, -1);
    uint64_t total = 0;
    CRevBoard child;
    for (int i = 0; i < n; i++) {
        child.Copy(board);
        child.Put(moves[i], color);
        total += PerftFrom(child, Opponent(color), depth - 1);
    }
    return total;
}

} // namespace

uint64_t Perft(const CRevBoard& board, int color, int depth) {
    CRevBoard copy;
    copy.Copy(board);
    return PerftFrom(copy, color, depth);
}
