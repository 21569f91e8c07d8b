// Bitboard helpers shared by the search files (RevEngineSearch.cpp,
// RevEngineSolve.cpp, RevEngineOrder.cpp): legal moves read out in the square
// order, the discs a move turns, and the incremental table keys. They answer
// exactly what CRevBoard's own operations answer on the same position (the
// same squares in the same order) and exist only to make a search node cheap.
// Not part of the engine's interface.
#pragma once

#include <cstdint>

#include "core/BitKernel.h"
#include "core/RevBoard.h"
#include "engine/RevHash.h"

namespace SearchBits {

using BitKernel::Bit;
using BitKernel::Count;
using BitKernel::Flips;
using BitKernel::FlipsPlain;
using BitKernel::LowBit;
using BitKernel::Moves;

// The square order of move generation (g_SquareOrder of the board), here as
// a constant so that the tables below are built by the compiler.
constexpr int kSquareOrder[64] = {
    0,  7,  56, 63, 2,  5,  16, 23, 40, 47, 58, 61, 18, 21, 42, 45, 3,  4,  24, 31, 32, 39,
    59, 60, 19, 20, 26, 29, 34, 37, 43, 44, 11, 12, 25, 30, 33, 38, 51, 52, 10, 13, 17, 22,
    41, 46, 50, 53, 1,  6,  8,  15, 48, 55, 57, 62, 9,  14, 49, 54, 27, 28, 35, 36,
};

struct Tables {
    // m_nOrder[k][v]: the squares of byte k of a board mask with value v, as a
    // mask over positions of the square order.
    uint64_t m_nOrder[8][256];
    constexpr Tables() : m_nOrder{} {
        int pos[64] = {};
        for (int p = 0; p < 64; p++)
            pos[kSquareOrder[p]] = p;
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
};
// Built by the compiler, so that it is ready before any code runs.
inline constexpr Tables g_Tables{};

// The squares of mask in the square order, written to out; answers the count.
inline int ListInOrder(uint64_t mask, int* out) {
    uint64_t ord = 0;
    for (int k = 0; k < 8 && mask; k++, mask >>= 8)
        ord |= g_Tables.m_nOrder[k][mask & 0xFF];
    int n = 0;
    for (; ord; ord &= ord - 1)
        out[n++] = kSquareOrder[LowBit(ord)];
    return n;
}

// A node's answer kept within the two scores it received (fail-hard): the
// scores of finished games and of evaluated positions may lie beyond the
// window, and a value beyond the cut would be stored in the table as exact.
inline int Clamp(int r, int v, int b) {
    const int lo = v < b ? v : b, hi = v < b ? b : v;
    return r < lo ? lo : (r > hi ? hi : r);
}

// The moves of a node: the table's best moves h1 and h2 first (-1 when none;
// both legal when given), then the other legal moves in the square order.
// Answers the count.
inline int ListTableFirst(uint64_t legal, int h1, int h2, int* moves) {
    int n = 0;
    if (h1 != -1) {
        moves[n++] = h1;
        legal &= ~(1ULL << h1);
        if (h2 != -1) {
            moves[n++] = h2;
            legal &= ~(1ULL << h2);
        }
    }
    return n + ListInOrder(legal, moves + n);
}

// Takes a child's answer r for move mv into the running value x and best move
// w of the side to move (black maximises, white minimises); true when x has
// reached the cut c and the remaining moves can be skipped.
inline bool TakeAnswer(bool isBlack, int r, int mv, int& x, int& w, int c) {
    if (isBlack) {
        if (r > x) {
            x = r;
            w = mv;
        }
        return x >= c;
    }
    if (r < x) {
        x = r;
        w = mv;
    }
    return x <= c;
}

// Table keys without the colour to move: sum over the squares of cell value
// (0, 1, 2) x key, unsigned 32-bit. The table's full key is this plus the colour.
inline uint32_t KeySum(const uint32_t* key, uint64_t black, uint64_t white) {
    uint32_t h = 0;
    for (; black; black &= black - 1)
        h += key[LowBit(black)];
    for (; white; white &= white - 1)
        h += 2u * key[LowBit(white)];
    return h;
}

// The key after colour c played s turning flips (each turned disc changes by
// c - (3 - c): -1 for black, +1 for white).
inline uint32_t KeyAfter(const uint32_t* key, uint32_t h, int s, int c, uint64_t flips) {
    uint32_t turned = 0;
    for (; flips; flips &= flips - 1)
        turned += key[LowBit(flips)];
    h += static_cast<uint32_t>(c) * key[s];
    return c == BLACK ? h - turned : h + turned;
}

// Both table keys after colour c played s turning flips, in one pass over
// the turned discs: the same numbers as KeyAfter on each.
inline void KeysAfter(const CRevHash& table, uint32_t& a, uint32_t& b, int s, int c,
                      uint64_t flips) {
    uint32_t turnedA = 0, turnedB = 0;
    for (; flips; flips &= flips - 1) {
        const int f = LowBit(flips);
        turnedA += table.m_nKeyA[f];
        turnedB += table.m_nKeyB[f];
    }
    a += static_cast<uint32_t>(c) * table.m_nKeyA[s];
    b += static_cast<uint32_t>(c) * table.m_nKeyB[s];
    if (c == BLACK) {
        a -= turnedA;
        b -= turnedB;
    } else {
        a += turnedA;
        b += turnedB;
    }
}

// Plays colour c on s, turning flips (not 0), exactly as CRevBoard::Put does:
// cells, bitboards, counts, move number, the empty list (kept in the square
// order, built when the move number reaches 48) and m_nFound.
inline void PlayOn(CRevBoard& board, int s, int c, uint64_t flips) {
    const int f = Count(flips);
    for (uint64_t b = flips; b; b &= b - 1)
        board.m_cCell[LowBit(b)] = static_cast<int8_t>(c);
    board.m_cCell[s] = static_cast<int8_t>(c);
    board.m_nMoveNo++;
    if (c == BLACK) {
        board.m_bbBlack |= flips | Bit(s);
        board.m_bbWhite &= ~flips;
        board.m_nBlack += f + 1;
        board.m_nWhite -= f;
    } else {
        board.m_bbWhite |= flips | Bit(s);
        board.m_bbBlack &= ~flips;
        board.m_nWhite += f + 1;
        board.m_nBlack -= f;
    }
    if (board.m_bEmptyList) {
        uint8_t* e = board.m_cEmpty;
        while (*e != 255 && *e != s)
            e++;
        if (*e == s) {
            do {
                e[0] = e[1];
                e++;
            } while (e[-1] != 255);
        }
    } else if (board.m_nMoveNo >= 48) {
        int list[64];
        const int n = ListInOrder(~(board.m_bbBlack | board.m_bbWhite), list);
        for (int i = 0; i < n; i++)
            board.m_cEmpty[i] = static_cast<uint8_t>(list[i]);
        board.m_cEmpty[n] = 255;
        board.m_bEmptyList = 1;
    }
    board.m_nFound = 0;
}

// A position for the evaluation only: the bitboards, the disc counts and the
// move number, which are all the evaluation reads; the cells and the empty
// list are not filled in. (The search tests compare every answer and counter
// with the search on full copies, tests/core/ReferenceSearch.h.)
inline void MakeLight(CRevBoard& board, uint64_t black, uint64_t white) {
    board.m_bbBlack = black;
    board.m_bbWhite = white;
    board.m_nBlack = Count(black);
    board.m_nWhite = Count(white);
    board.m_nMoveNo = board.m_nBlack + board.m_nWhite - 3;
    board.m_bEmptyList = 0;
    board.m_nFound = 0;
}

// CRevHash::Lookup, inline for the search's nodes: the entry holding the
// position with the full keys (hash, check), or -1 - the free slot where it
// would go. The same probe sequence; the slot of a table whose size is a
// power of two is taken with a mask instead of a division.
inline int LookupSlot(const CRevHash& table, uint32_t hash, uint32_t check) {
    const uint32_t size = static_cast<uint32_t>(table.m_nSize);
    uint32_t slot = (size & (size - 1)) == 0 ? (hash & (size - 1)) : hash % size;
    const CRevHashEntry* entry = table.m_pEntry;
    for (;;) {
        const CRevHashEntry& e = entry[slot];
        if (e.m_cValue == HASH_FREE)
            return -1 - static_cast<int>(slot);
        if (e.m_nCheck == check)
            return static_cast<int>(slot);
        if (++slot == size)
            slot = 0;
    }
}

// The position argument of CRevHash::Store for a node that hands over its
// probe answer: the table then does not read it.
inline const CRevBoard& UnreadPosition() {
    static const CRevBoard unread = CRevBoard();
    return unread;
}

// CRevHash::IsFull without the call: at least 90% of the entries written.
inline bool TableFull(const CRevHash& table) {
    return static_cast<int64_t>(table.m_nCount) * 100 >= static_cast<int64_t>(table.m_nSize) * 90;
}

} // namespace SearchBits
