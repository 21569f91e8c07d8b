// The command line's board string (think --board). Any text either is refused
// or gives a position whose counts, move number and rules agree with its cells.
#include "FuzzSupport.h"
#include "core/BoardText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    CRevBoard board;
    if (!ParseBoardText(std::string(reinterpret_cast<const char*>(data), size), board))
        return 0;
    if (board.m_nBlack + board.m_nWhite != board.m_nMoveNo + 3)
        std::abort();
    for (int colour = BLACK; colour <= WHITE; colour++) {
        // Listing starts where the last HasMove found a move: list on a fresh copy.
        CRevBoard fresh = board;
        int moves[64];
        const int n = fresh.ListMoves(moves, colour, -1, -1);
        if (n != fresh.CountMoves(colour) || n != PopCount(fresh.LegalMask(colour)) ||
            (n > 0) != (CRevBoard(board).HasMove(colour) != 0))
            std::abort();
        for (int i = 0; i < n; i++) {
            CRevBoard next = board;
            next.Put(moves[i], colour);
            if (next.m_nBlack + next.m_nWhite != board.m_nBlack + board.m_nWhite + 1)
                std::abort();
        }
    }
    return 0;
}
