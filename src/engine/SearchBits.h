// Bitboard helpers shared by the search files (RevEngineSearch.cpp,
// RevEngineSolve.cpp, RevEngineOrder.cpp): legal moves read out in the square
// order, the discs a move turns, and the incremental table keys. They answer
// exactly what CRevBoard's own operations answer on the same position (the
// same squares in the same order) and exist only to make a search node cheap.
// Not part of the engine's interface.
#pragma once

#include <cstdint>
#if defined(__SSSE3__) && defined(__SSE4_1__)
#include <immintrin.h>
#endif

#include "core/RevBoard.h"
#include "engine/RevHash.h"

namespace SearchBits {

inline int LowBit(uint64_t b) {
    return __builtin_ctzll(b);
}
inline int Count(uint64_t b) {
    return PopCount(b);
}
constexpr uint64_t Bit(int s) {
    return 1ULL << s;
}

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
    // Squares 1 ... run-1 steps away from a square, per direction; directions
    // 0-3 lead towards lower indices, 4-7 towards higher ones.
    uint64_t m_nRay[8][64];
    // The up to eight neighbours of a square.
    uint64_t m_nAround[64];
    constexpr Tables() : m_nOrder{}, m_nRay{}, m_nAround{} {
        const int kRow[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
        const int kCol[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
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

// The discs turned when the owner of p plays the empty square s against o;
// 0 when the move is not legal. Along each ray the first square that is not
// an opponent disc is found; when it holds an own disc, the squares before it
// turn. Written without branches: the outcome of each ray is unpredictable.
inline uint64_t FlipsPlain(int s, uint64_t p, uint64_t o) {
    uint64_t flips = 0;
    for (int d = 0; d < 4; d++) { // towards lower indices: the highest stop
        const uint64_t ray = g_Tables.m_nRay[d][s];
        const uint64_t stop = ray & ~o;
        const uint64_t first = (0x8000000000000000ULL >> __builtin_clzll(stop | 1)) & stop;
        flips |= ray & (0 - (first << 1)) & (0 - static_cast<uint64_t>((first & p) != 0));
    }
    for (int d = 4; d < 8; d++) { // towards higher indices: the lowest stop
        const uint64_t ray = g_Tables.m_nRay[d][s];
        const uint64_t stop = ray & ~o;
        const uint64_t first = stop & (0 - stop);
        flips |= ray & (first - 1) & (0 - static_cast<uint64_t>((first & p) != 0));
    }
    return flips;
}

#if defined(__SSSE3__) && defined(__SSE4_1__)
// The same with SSE, two rays at a time. Only rays towards higher indices
// are followed (the lowest stop is one subtraction away); the rays towards
// lower indices of square s are, on the bit-reversed board, the rays towards
// higher indices of square 63 - s.

// The rays of directions 4-7 of each square, side by side for 16-byte loads.
struct alignas(16) RaysUp {
    uint64_t m_nRay[64][4];
    constexpr RaysUp() : m_nRay{} {
        for (int s = 0; s < 64; s++)
            for (int d = 0; d < 4; d++)
                m_nRay[s][d] = g_Tables.m_nRay[4 + d][s];
    }
};
inline constexpr RaysUp g_RaysUp{};

// Each 64-bit lane with its bit order reversed.
inline __m128i ReverseLanes(__m128i v) {
    const __m128i swap = _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    const __m128i low = _mm_setr_epi8(0x00, 0x08, 0x04, 0x0C, 0x02, 0x0A, 0x06, 0x0E, 0x01, 0x09,
                                      0x05, 0x0D, 0x03, 0x0B, 0x07, 0x0F);
    const __m128i high = _mm_slli_epi16(low, 4);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i bytes = _mm_shuffle_epi8(v, swap);
    const __m128i lo = _mm_and_si128(bytes, nibble);
    const __m128i hi = _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble);
    return _mm_or_si128(_mm_shuffle_epi8(high, lo), _mm_shuffle_epi8(low, hi));
}

// Flips along two rays towards higher indices (p, o broadcast to both lanes).
inline __m128i FlipsUp(__m128i ray, __m128i p, __m128i o) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i stop = _mm_andnot_si128(o, ray);
    const __m128i first = _mm_and_si128(stop, _mm_sub_epi64(zero, stop));
    const __m128i open = _mm_cmpeq_epi64(_mm_and_si128(first, p), zero);
    const __m128i before = _mm_add_epi64(first, _mm_cmpeq_epi64(zero, zero));
    return _mm_andnot_si128(open, _mm_and_si128(ray, before));
}

inline uint64_t Flips(int s, uint64_t p, uint64_t o) {
    const __m128i po = _mm_set_epi64x(static_cast<long long>(o), static_cast<long long>(p));
    const __m128i rev = ReverseLanes(po);
    const __m128i pp = _mm_unpacklo_epi64(po, po), oo = _mm_unpackhi_epi64(po, po);
    const __m128i rp = _mm_unpacklo_epi64(rev, rev), ro = _mm_unpackhi_epi64(rev, rev);
    const __m128i* up = reinterpret_cast<const __m128i*>(g_RaysUp.m_nRay[s]);
    const __m128i* down = reinterpret_cast<const __m128i*>(g_RaysUp.m_nRay[63 - s]);
    const __m128i fu = _mm_or_si128(FlipsUp(_mm_load_si128(up), pp, oo),
                                    FlipsUp(_mm_load_si128(up + 1), pp, oo));
    const __m128i fd = _mm_or_si128(FlipsUp(_mm_load_si128(down), rp, ro),
                                    FlipsUp(_mm_load_si128(down + 1), rp, ro));
    // Lane 0: the flips towards higher indices; lane 1: the others, reversed.
    const __m128i both = _mm_or_si128(_mm_unpacklo_epi64(fu, fd), _mm_unpackhi_epi64(fu, fd));
    const __m128i back = ReverseLanes(both);
    return static_cast<uint64_t>(_mm_cvtsi128_si64(both)) |
           static_cast<uint64_t>(_mm_extract_epi64(back, 1));
}
#else
inline uint64_t Flips(int s, uint64_t p, uint64_t o) {
    return FlipsPlain(s, p, o);
}
#endif

// Legal squares for the owner of p against o.
inline uint64_t Moves(uint64_t p, uint64_t o) {
    return RevBits::Moves(p, o);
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
// with the search on full copies, m_bNoShortcuts.)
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
