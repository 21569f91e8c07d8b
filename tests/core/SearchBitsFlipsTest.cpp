// The search's own flips and legal-move masks (SSE, two rays or two sides at
// a time) against the board's operations, which the board tests hold to a
// plain cell scan.
#include "core/RevBoard.h"
#include "engine/SearchBits.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

CRevBoard BoardOf(uint64_t black, uint64_t white) {
    int8_t cells[64];
    for (int s = 0; s < 64; s++)
        cells[s] = static_cast<int8_t>((black >> s) & 1 ? BLACK : (white >> s) & 1 ? WHITE : EMPTY);
    CRevBoard board;
    board.SetCells(cells);
    return board;
}

// Random positions from sparse to nearly full, and lines of one colour
// that run to the edges and corners.
std::vector<std::pair<uint64_t, uint64_t>> Positions() {
    std::mt19937_64 random(20261215);
    std::vector<std::pair<uint64_t, uint64_t>> all;
    for (int k = 0; k < 3000; k++) {
        uint64_t occupied = random();
        for (int thin = k % 4; thin > 0; thin--)
            occupied &= random() | random();
        if (k % 5 == 0)
            occupied |= random() | random(); // nearly full
        const uint64_t split = k % 7 == 0 ? (random() & random()) : random();
        all.emplace_back(occupied & split, occupied & ~split);
    }
    all.emplace_back(0x00000000000000FEULL, 0x7E7E7E7E7E7E7E00ULL);
    all.emplace_back(0x8040201008040200ULL, 0x0000000000000001ULL);
    all.emplace_back(0x7EFFFFFFFFFFFF7EULL, 0x8100000000000000ULL);
    return all;
}

TEST(SearchBitsFlipsTest, FlipsEqualTheBoardsOnEveryEmptySquare) {
    for (const auto& [black, white] : Positions()) {
        const CRevBoard board = BoardOf(black, white);
        for (int s = 0; s < 64; s++) {
            if ((black | white) >> s & 1)
                continue;
            ASSERT_EQ(SearchBits::Flips(s, black, white), board.FlipMask(s, BLACK)) << s;
            ASSERT_EQ(SearchBits::Flips(s, white, black), board.FlipMask(s, WHITE)) << s;
            ASSERT_EQ(SearchBits::Flips(s, black, white), SearchBits::FlipsPlain(s, black, white));
        }
    }
}

TEST(SearchBitsFlipsTest, LegalMasksOfBothSidesEqualEachSidesOwn) {
    for (const auto& [black, white] : Positions()) {
        const CRevBoard board = BoardOf(black, white);
        uint64_t legalBlack = 0, legalWhite = 0;
        board.LegalMasks(legalBlack, legalWhite);
        uint64_t expectBlack = 0, expectWhite = 0;
        for (int s = 0; s < 64; s++) {
            expectBlack |= static_cast<uint64_t>(board.CanPut(s, BLACK)) << s;
            expectWhite |= static_cast<uint64_t>(board.CanPut(s, WHITE)) << s;
        }
        ASSERT_EQ(legalBlack, expectBlack);
        ASSERT_EQ(legalWhite, expectWhite);
        ASSERT_EQ(board.LegalMask(BLACK), expectBlack);
        ASSERT_EQ(SearchBits::Moves(white, black), expectWhite);
    }
}

} // namespace
