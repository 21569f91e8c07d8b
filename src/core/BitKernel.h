// BitKernel: the rules on bitboards, for every part of the program that
// needs them fast - the board, the searches, the endgame solver and the
// evaluation: legal moves, the discs a move turns, neighbours and counts.
// A position is two bitboards (bit s = square s, a1 = 0, h8 = 63): the discs
// of the side to move (own, p) and of the other side (opp, o).
//
// A file compiled for AVX2 (the endgame search's second copy) gets its own
// copy of everything here, in an inline namespace of its own, so that the
// linker never mixes the two.
#pragma once

#include <cstdint>
#if defined(__SSSE3__) && defined(__SSE4_1__)
#include <immintrin.h>
#endif

#if defined(__AVX2__)
#define PM_BITKERNEL_KIND avx2
#else
#define PM_BITKERNEL_KIND v2
#endif

namespace BitKernel {
inline namespace PM_BITKERNEL_KIND {

inline int LowBit(uint64_t b) {
    return __builtin_ctzll(b);
}
inline int Count(uint64_t b) {
    return __builtin_popcountll(b); // one instruction on x86-64-v2 and later
}
constexpr uint64_t Bit(int s) {
    return 1ULL << s;
}

struct SRays {
    // Squares 1 ... run-1 steps away from a square, per direction; directions
    // 0-3 lead towards lower indices, 4-7 towards higher ones.
    uint64_t m_nRay[8][64];
    // The up to eight neighbours of a square.
    uint64_t m_nAround[64];
    constexpr SRays() : m_nRay{}, m_nAround{} {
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
    }
};
// Built by the compiler, so that it is ready before any code runs.
inline constexpr SRays g_Rays{};

// The up to eight neighbours of square s.
inline uint64_t Neighbours(int s) {
    return g_Rays.m_nAround[s];
}

// Every square next to a square of b.
inline uint64_t NeighbourMask(uint64_t b) {
    const uint64_t notA = 0xFEFEFEFEFEFEFEFEULL, notH = 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t h = ((b << 1) & notA) | ((b >> 1) & notH);
    const uint64_t row = b | h;
    return h | (row << 8) | (row >> 8);
}

// The discs turned when the owner of p plays the empty square s against o;
// 0 when the move is not legal. Along each ray the first square that is not
// an opponent disc is found; when it holds an own disc, the squares before it
// turn. Written without branches: the outcome of each ray is unpredictable.
inline uint64_t FlipsPlain(int s, uint64_t p, uint64_t o) {
    uint64_t flips = 0;
    for (int d = 0; d < 4; d++) { // towards lower indices: the highest stop
        const uint64_t ray = g_Rays.m_nRay[d][s];
        const uint64_t stop = ray & ~o;
        const uint64_t first = (0x8000000000000000ULL >> __builtin_clzll(stop | 1)) & stop;
        flips |= ray & (0 - (first << 1)) & (0 - static_cast<uint64_t>((first & p) != 0));
    }
    for (int d = 4; d < 8; d++) { // towards higher indices: the lowest stop
        const uint64_t ray = g_Rays.m_nRay[d][s];
        const uint64_t stop = ray & ~o;
        const uint64_t first = stop & (0 - stop);
        flips |= ray & (first - 1) & (0 - static_cast<uint64_t>((first & p) != 0));
    }
    return flips;
}

#if defined(__AVX2__)
// The same with AVX2, four rays at a time. Rays towards higher indices: the
// lowest square that is not an opponent disc is one subtraction away. Rays
// towards lower indices: the squares that are not opponent discs are smeared
// down the ray (shifts by the ray's step), which leaves the highest of them
// as the one square not covered by the smear shifted one step further.
struct alignas(32) SRays4 {
    uint64_t m_nUp[64][4];   // directions 4-7
    uint64_t m_nDown[64][4]; // directions 0-3
    constexpr SRays4() : m_nUp{}, m_nDown{} {
        for (int s = 0; s < 64; s++)
            for (int d = 0; d < 4; d++) {
                m_nUp[s][d] = g_Rays.m_nRay[4 + d][s];
                m_nDown[s][d] = g_Rays.m_nRay[d][s];
            }
    }
};
inline constexpr SRays4 g_Rays4{};

inline uint64_t Flips(int s, uint64_t p, uint64_t o) {
    const __m256i pp = _mm256_set1_epi64x(static_cast<long long>(p));
    const __m256i oo = _mm256_set1_epi64x(static_cast<long long>(o));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_cmpeq_epi64(zero, zero);
    const __m256i up = _mm256_load_si256(reinterpret_cast<const __m256i*>(g_Rays4.m_nUp[s]));
    const __m256i down = _mm256_load_si256(reinterpret_cast<const __m256i*>(g_Rays4.m_nDown[s]));

    const __m256i stopUp = _mm256_andnot_si256(oo, up);
    const __m256i firstUp = _mm256_and_si256(stopUp, _mm256_sub_epi64(zero, stopUp));
    const __m256i openUp = _mm256_cmpeq_epi64(_mm256_and_si256(firstUp, pp), zero);
    const __m256i flipsUp =
        _mm256_andnot_si256(openUp, _mm256_and_si256(up, _mm256_add_epi64(firstUp, ones)));

    // Steps of directions 0-3: -9, -8, -7, -1.
    const __m256i step1 = _mm256_setr_epi64x(9, 8, 7, 1);
    const __m256i step2 = _mm256_setr_epi64x(18, 16, 14, 2);
    const __m256i step4 = _mm256_setr_epi64x(36, 32, 28, 4);
    const __m256i stopDown = _mm256_andnot_si256(oo, down);
    __m256i smear = _mm256_or_si256(stopDown, _mm256_srlv_epi64(stopDown, step1));
    smear = _mm256_or_si256(smear, _mm256_srlv_epi64(smear, step2));
    smear = _mm256_or_si256(smear, _mm256_srlv_epi64(smear, step4));
    const __m256i firstDown = _mm256_andnot_si256(_mm256_srlv_epi64(smear, step1), stopDown);
    const __m256i openDown = _mm256_cmpeq_epi64(_mm256_and_si256(firstDown, pp), zero);
    const __m256i flipsDown = _mm256_andnot_si256(openDown, _mm256_andnot_si256(smear, down));

    const __m256i all = _mm256_or_si256(flipsUp, flipsDown);
    const __m128i half =
        _mm_or_si128(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
    return static_cast<uint64_t>(
        _mm_cvtsi128_si64(_mm_or_si128(half, _mm_unpackhi_epi64(half, half))));
}
#elif defined(__SSSE3__) && defined(__SSE4_1__)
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
                m_nRay[s][d] = g_Rays.m_nRay[4 + d][s];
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
    const __m128i fu =
        _mm_or_si128(FlipsUp(_mm_load_si128(up), pp, oo), FlipsUp(_mm_load_si128(up + 1), pp, oo));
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

// The legal-move fill: along each direction the runs of opponent discs next
// to own discs are grown to length 2, then by steps of two to length 6, and
// the empty square beyond is taken. For the directions that move along a row
// the opponent discs of columns a and h are masked out, which stops every run
// from wrapping to the next row. Word is uint64_t, or a pair of them
// (BitPair) to fill for both sides at once.
typedef uint64_t BitPair __attribute__((vector_size(16)));

template <int S, typename Word> inline Word Shift(Word x) {
    if constexpr (S > 0)
        return x << S;
    else
        return x >> -S;
}

template <int S, typename Word>
__attribute__((always_inline)) inline Word MovesTowards(Word p, Word o, Word empty) {
    Word t = Shift<S>(p) & o;
    t |= Shift<S>(t) & o;
    const Word pairs = Shift<S>(o) & o;
    t |= Shift<2 * S>(t) & pairs;
    t |= Shift<2 * S>(t) & pairs;
    return Shift<S>(t) & empty;
}

// Legal squares for the owner of p against o.
template <typename Word> __attribute__((always_inline)) inline Word MovesOf(Word p, Word o) {
    const Word empty = ~(p | o);
    const Word inner = o & 0x7E7E7E7E7E7E7E7EULL;
    return MovesTowards<1>(p, inner, empty) | MovesTowards<-1>(p, inner, empty) |
           MovesTowards<7>(p, inner, empty) | MovesTowards<-7>(p, inner, empty) |
           MovesTowards<9>(p, inner, empty) | MovesTowards<-9>(p, inner, empty) |
           MovesTowards<8>(p, o, empty) | MovesTowards<-8>(p, o, empty);
}

#if defined(__AVX2__)
// The same fill with AVX2, four directions at a time: lanes for the steps 1,
// 8, 7 and 9, each filled towards higher and towards lower indices.
__attribute__((always_inline)) inline uint64_t Moves(uint64_t p, uint64_t o) {
    const __m256i step = _mm256_setr_epi64x(1, 8, 7, 9);
    const __m256i step2 = _mm256_add_epi64(step, step);
    const __m256i edge =
        _mm256_setr_epi64x(0x7E7E7E7E7E7E7E7ELL, -1LL, 0x7E7E7E7E7E7E7E7ELL, 0x7E7E7E7E7E7E7E7ELL);
    const __m256i pp = _mm256_set1_epi64x(static_cast<long long>(p));
    const __m256i oo = _mm256_and_si256(_mm256_set1_epi64x(static_cast<long long>(o)), edge);
    __m256i up = _mm256_and_si256(oo, _mm256_sllv_epi64(pp, step));
    __m256i down = _mm256_and_si256(oo, _mm256_srlv_epi64(pp, step));
    up = _mm256_or_si256(up, _mm256_and_si256(oo, _mm256_sllv_epi64(up, step)));
    down = _mm256_or_si256(down, _mm256_and_si256(oo, _mm256_srlv_epi64(down, step)));
    const __m256i pairsUp = _mm256_and_si256(oo, _mm256_sllv_epi64(oo, step));
    const __m256i pairsDown = _mm256_srlv_epi64(pairsUp, step);
    up = _mm256_or_si256(up, _mm256_and_si256(pairsUp, _mm256_sllv_epi64(up, step2)));
    down = _mm256_or_si256(down, _mm256_and_si256(pairsDown, _mm256_srlv_epi64(down, step2)));
    up = _mm256_or_si256(up, _mm256_and_si256(pairsUp, _mm256_sllv_epi64(up, step2)));
    down = _mm256_or_si256(down, _mm256_and_si256(pairsDown, _mm256_srlv_epi64(down, step2)));
    const __m256i all = _mm256_or_si256(_mm256_sllv_epi64(up, step), _mm256_srlv_epi64(down, step));
    const __m128i half =
        _mm_or_si128(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
    const uint64_t moves = static_cast<uint64_t>(
        _mm_cvtsi128_si64(_mm_or_si128(half, _mm_unpackhi_epi64(half, half))));
    return moves & ~(p | o);
}
#else
__attribute__((always_inline)) inline uint64_t Moves(uint64_t p, uint64_t o) {
    return MovesOf<uint64_t>(p, o);
}
#endif

// The legal squares of both sides in one pass.
__attribute__((always_inline)) inline void MovesBoth(uint64_t black, uint64_t white,
                                                     uint64_t& legalBlack, uint64_t& legalWhite) {
    const BitPair p = {black, white};
    const BitPair o = {white, black};
    const BitPair legal = MovesOf<BitPair>(p, o);
    legalBlack = legal[0];
    legalWhite = legal[1];
}

} // namespace PM_BITKERNEL_KIND
} // namespace BitKernel
