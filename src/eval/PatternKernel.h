// PatternKernel: the hot part of the evaluation on bitboards - the 38
// pattern indices, the pattern sums and the hand-made terms - compiled twice:
// EvalKernelV2.cpp for every x86-64-v2 processor and EvalKernelPext.cpp for
// processors with AVX2 and BMI2 (CEvalKernel picks one copy once, at
// start-up). As in BitKernel.h, each copy lives in an inline namespace of its
// own, so that the linker never mixes the two.
//
// Pattern indices: the same numbers as CRevPartPerf2::GetIndex in ordering 0
// (base-4 digits, first square most significant; 0 empty, 1 black, 2 white).
// Every instance is cut into straight segments (a row piece, a column piece,
// a diagonal, a single square). The discs of one colour on a segment are
// gathered into one byte - by PEXT where the processor has it, otherwise by a
// shift or by a multiplication that cannot carry because the segment's
// squares sit on distinct bit positions - and a 256-entry table spreads the
// byte into base-4 digits in the segment's reading direction. A 3x3 corner
// block is gathered into 9 bits and spread by a 512-entry table. All of it is
// unrolled at compile time from the square lists of PatternShape.h.
//
// Every sum adds its terms in one fixed order, the same in both copies (and
// neither copy is built with fused multiply-add), so that both answer the
// same doubles to the last bit.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/BitKernel.h"
#include "eval/EvalKernel.h"
#include "eval/PatternShape.h"
#include "eval/RevPartPerf2.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__BMI2__)
#define PM_PATTERNKERNEL_KIND pext
#else
#define PM_PATTERNKERNEL_KIND v2
#endif

namespace PatternKernel {
inline namespace PM_PATTERNKERNEL_KIND {

constexpr int kIndexWords = CEvalKernel::kIndexWords;

constexpr uint64_t FILE_A = 0x0101010101010101ULL;
constexpr uint64_t GATHER_FILES = 0x0101010101010101ULL; // distinct files -> top byte, bit = file
constexpr uint64_t GATHER_RANKS = 0x0102040810204080ULL; // file a -> top byte, bit = rank
constexpr uint64_t CORNERS = 0x8100000000000081ULL;      // a1 h1 a8 h8

// Spread tables: a gathered byte (bit p set = a disc at position p of the
// line) to base-4 digits. Ascending: bit p -> digit 7 - p (position 0 read
// first); descending: bit p -> digit p.
struct SpreadTables {
    uint16_t aAscending[256] = {};
    uint16_t aDescending[256] = {};

    constexpr SpreadTables() {
        for (int b = 0; b < 256; b++) {
            unsigned up = 0, down = 0;
            for (int p = 0; p < 8; p++) {
                if (b & (1 << p)) {
                    up |= 1u << (2 * (7 - p));
                    down |= 1u << (2 * p);
                }
            }
            aAscending[b] = static_cast<uint16_t>(up);
            aDescending[b] = static_cast<uint16_t>(down);
        }
    }
};

inline constexpr SpreadTables g_Spread{};

enum SegmentKind { SEG_SINGLE, SEG_ROW, SEG_COLUMN, SEG_DIAGONAL };

// One straight piece of an instance, read in the instance's order.
struct Segment {
    int m_nKind = SEG_SINGLE;
    int m_nShift = 0;         // single: the square; row: 8 x rank; column: the file
    uint64_t m_nMask = 0;     // row: the files present; diagonal: its squares
    bool m_bAscending = true; // read towards higher files (ranks for a column)
    int m_nPost = 0;          // right shift of the spread digits
    int m_nLen = 0;
    uint64_t m_nSquares = 0;        // the segment's squares
    bool m_bSquareAscending = true; // read towards higher square numbers
};

struct Instance {
    Segment m_aSeg[3];
    int m_nSeg = 0;
};

// The four corner blocks (type 0): the block's squares, the shifts that bring
// its three rows to bits 0-2, 3-5, 6-8, and the tables from the gathered bits
// to the digits of the index - bit j the j-th square of the block in square
// order (as PEXT gathers them), or bit 3r + c the c-th square of row r (as the
// shifts gather them).
struct CornerTables {
    uint64_t m_nSquares[4] = {};
    int m_aShift[4][3] = {};
    uint32_t m_aBySquare[4][512] = {};
    uint32_t m_aByRows[4][512] = {};

    constexpr CornerTables() {
        for (int i = 0; i < 4; i++) {
            const char* text = kPatternSquareText[0][i];
            int sq[9] = {};
            for (int k = 0; k < 9; k++) {
                sq[k] = PatternSquareAt(text, k);
                m_nSquares[i] |= 1ULL << sq[k];
            }
            // Rows 0, 1, 2 of the block start at squares 0, 3, 6 of the list.
            int low[3] = {};
            for (int r = 0; r < 3; r++) {
                low[r] = sq[3 * r] < sq[3 * r + 2] ? sq[3 * r] : sq[3 * r + 2];
                m_aShift[i][r] = low[r] - 3 * r;
            }
            int rank[9] = {}; // place of square k among the block's squares
            for (int k = 0; k < 9; k++)
                for (int j = 0; j < 9; j++)
                    rank[k] += sq[j] < sq[k];
            for (int g = 0; g < 512; g++) {
                uint32_t bySquare = 0, byRows = 0;
                for (int k = 0; k < 9; k++) {
                    const uint32_t digit = 1u << (2 * (8 - k));
                    if (g & (1 << rank[k]))
                        bySquare |= digit;
                    if (g & (1 << (3 * (k / 3) + (sq[k] - low[k / 3]))))
                        byRows |= digit;
                }
                m_aBySquare[i][g] = bySquare;
                m_aByRows[i][g] = byRows;
            }
        }
    }
};

inline constexpr CornerTables g_Corner{};

constexpr Segment MakeSegment(const char* text, int start, int len) {
    Segment seg;
    seg.m_nLen = len;
    int sq[PATTERN_MAX_SQUARES] = {};
    for (int k = 0; k < len; k++) {
        sq[k] = PatternSquareAt(text, start + k);
        seg.m_nSquares |= 1ULL << sq[k];
    }
    seg.m_bSquareAscending = sq[0] < sq[len - 1];
    if (len == 1) {
        seg.m_nKind = SEG_SINGLE;
        seg.m_nShift = sq[0];
        return seg;
    }
    bool sameRank = true, sameFile = true;
    for (int k = 1; k < len; k++) {
        sameRank = sameRank && sq[k] / 8 == sq[0] / 8;
        sameFile = sameFile && sq[k] % 8 == sq[0] % 8;
    }
    int first, last;
    if (sameFile) {
        seg.m_nKind = SEG_COLUMN;
        seg.m_nShift = sq[0] % 8;
        first = sq[0] / 8;
        last = sq[len - 1] / 8;
    } else {
        seg.m_nKind = sameRank ? SEG_ROW : SEG_DIAGONAL;
        seg.m_nShift = sameRank ? 8 * (sq[0] / 8) : 0;
        for (int k = 0; k < len; k++)
            seg.m_nMask |= sameRank ? 1ULL << (sq[k] % 8) : 1ULL << sq[k];
        first = sq[0] % 8;
        last = sq[len - 1] % 8;
    }
    seg.m_bAscending = first < last;
    seg.m_nPost = seg.m_bAscending ? 2 * (7 - last) : 2 * last;
    return seg;
}

constexpr std::array<Instance, PATTERN_INSTANCES> BuildInstances() {
    std::array<Instance, PATTERN_INSTANCES> all{};
    int slot = 0;
    for (int t = 0; t < PATTERN_TYPES; t++) {
        for (int i = 0; i < kPatternInstanceCount[t]; i++, slot++) {
            Instance& inst = all[slot];
            const char* text = kPatternSquareText[t][i];
            if (t == 1) {
                inst.m_nSeg = 3;
                inst.m_aSeg[0] = MakeSegment(text, 0, 1);
                inst.m_aSeg[1] = MakeSegment(text, 1, 8);
                inst.m_aSeg[2] = MakeSegment(text, 9, 1);
            } else if (t > 1) { // type 0: CornerTables
                inst.m_nSeg = 1;
                inst.m_aSeg[0] = MakeSegment(text, 0, kPatternSquareCount[t]);
            }
        }
    }
    return all;
}

inline constexpr std::array<Instance, PATTERN_INSTANCES> g_aInstance = BuildInstances();

template <int Slot, int K>
__attribute__((always_inline)) inline unsigned SegmentIndex(uint64_t black, uint64_t white) {
    constexpr Segment seg = g_aInstance[Slot].m_aSeg[K];
    if constexpr (seg.m_nKind == SEG_SINGLE) {
        return static_cast<unsigned>(((black >> seg.m_nShift) & 1) |
                                     (((white >> seg.m_nShift) & 1) << 1));
    } else {
#if defined(__BMI2__)
        // The squares in square order, bit 0 the lowest.
        const unsigned b = static_cast<unsigned>(_pext_u64(black, seg.m_nSquares));
        const unsigned w = static_cast<unsigned>(_pext_u64(white, seg.m_nSquares));
        if constexpr (seg.m_bSquareAscending)
            return (g_Spread.aAscending[b] |
                    (static_cast<unsigned>(g_Spread.aAscending[w]) << 1)) >>
                   (2 * (8 - seg.m_nLen));
        else
            return g_Spread.aDescending[b] | (static_cast<unsigned>(g_Spread.aDescending[w]) << 1);
#else
        unsigned b, w;
        if constexpr (seg.m_nKind == SEG_ROW) {
            b = static_cast<unsigned>((black >> seg.m_nShift) & seg.m_nMask);
            w = static_cast<unsigned>((white >> seg.m_nShift) & seg.m_nMask);
        } else if constexpr (seg.m_nKind == SEG_COLUMN) {
            b = static_cast<unsigned>((((black >> seg.m_nShift) & FILE_A) * GATHER_RANKS) >> 56);
            w = static_cast<unsigned>((((white >> seg.m_nShift) & FILE_A) * GATHER_RANKS) >> 56);
        } else {
            b = static_cast<unsigned>(((black & seg.m_nMask) * GATHER_FILES) >> 56);
            w = static_cast<unsigned>(((white & seg.m_nMask) * GATHER_FILES) >> 56);
        }
        const uint16_t* spread = seg.m_bAscending ? g_Spread.aAscending : g_Spread.aDescending;
        return (spread[b] | (static_cast<unsigned>(spread[w]) << 1)) >> seg.m_nPost;
#endif
    }
}

template <int Slot>
__attribute__((always_inline)) inline unsigned CornerIndex(uint64_t black, uint64_t white) {
#if defined(__BMI2__)
    constexpr uint64_t squares = g_Corner.m_nSquares[Slot];
    const uint32_t* table = g_Corner.m_aBySquare[Slot];
    return table[_pext_u64(black, squares)] | (table[_pext_u64(white, squares)] << 1);
#else
    constexpr int s0 = g_Corner.m_aShift[Slot][0], s1 = g_Corner.m_aShift[Slot][1],
                  s2 = g_Corner.m_aShift[Slot][2];
    auto rows = [](uint64_t bits) {
        return static_cast<unsigned>(((bits >> s0) & 0x007) | ((bits >> s1) & 0x038) |
                                     ((bits >> s2) & 0x1C0));
    };
    const uint32_t* table = g_Corner.m_aByRows[Slot];
    return table[rows(black)] | (table[rows(white)] << 1);
#endif
}

template <int Slot>
__attribute__((always_inline)) inline unsigned InstanceIndex(uint64_t black, uint64_t white) {
    if constexpr (Slot < 4) {
        return CornerIndex<Slot>(black, white);
    } else {
        constexpr int nSeg = g_aInstance[Slot].m_nSeg;
        unsigned index = SegmentIndex<Slot, 0>(black, white);
        if constexpr (nSeg > 1)
            index = (index << (2 * g_aInstance[Slot].m_aSeg[1].m_nLen)) |
                    SegmentIndex<Slot, 1>(black, white);
        if constexpr (nSeg > 2)
            index = (index << (2 * g_aInstance[Slot].m_aSeg[2].m_nLen)) |
                    SegmentIndex<Slot, 2>(black, white);
        return index;
    }
}

template <size_t... Slot>
__attribute__((always_inline)) inline void
AllIndices(uint64_t black, uint64_t white, int32_t* pIndex, std::index_sequence<Slot...>) {
    ((pIndex[Slot] = static_cast<int32_t>(InstanceIndex<Slot>(black, white))), ...);
}

template <int Type, size_t... I>
__attribute__((always_inline)) inline void TypeIndices(uint64_t black, uint64_t white,
                                                       int32_t* pIndex, std::index_sequence<I...>) {
    constexpr int first = Type == 0   ? 0
                          : Type == 1 ? 4
                          : Type <= 6 ? 8 + 4 * (Type - 2)
                                      : 26 + 4 * (Type - 7);
    ((pIndex[I] = static_cast<int32_t>(InstanceIndex<first + static_cast<int>(I)>(black, white))),
     ...);
}

// The part value of type Type: the instances' contributions added in instance order.
template <int Type>
__attribute__((always_inline)) inline double TypeValue(uint64_t black, uint64_t white,
                                                       const int8_t* table, const double* scale) {
    int32_t index[4];
    TypeIndices<Type>(black, white, index, std::make_index_sequence<kPatternInstanceCount[Type]>());
    double value = scale[static_cast<uint8_t>(table[index[0]])];
    value += scale[static_cast<uint8_t>(table[index[1]])];
    if constexpr (kPatternInstanceCount[Type] == 4) {
        value += scale[static_cast<uint8_t>(table[index[2]])];
        value += scale[static_cast<uint8_t>(table[index[3]])];
    }
    return value;
}

template <size_t... Type>
__attribute__((always_inline)) inline double
PositiveSum(uint64_t black, uint64_t white, const int8_t* const* ppTable, const double* pWeight,
            std::index_sequence<Type...>) {
    const double* scale = PerfValueScale();
    double sum = 0.0;
    ((sum = pWeight[Type] > 0
                ? sum + pWeight[Type] * TypeValue<Type>(black, white, ppTable[Type], scale)
                : sum),
     ...);
    return sum;
}

template <size_t... Type>
__attribute__((always_inline)) inline double
AllValues(uint64_t black, uint64_t white, const int8_t* const* ppTable, const double* pWeight,
          double* pValue, std::index_sequence<Type...>) {
    const double* scale = PerfValueScale();
    double sum = 0.0;
    ((pValue[Type] = TypeValue<Type>(black, white, ppTable[Type], scale),
      sum += pWeight[Type] * pValue[Type]),
     ...);
    return sum;
}

using IndexFunction = unsigned (*)(uint64_t, uint64_t);

template <size_t... Slot>
constexpr std::array<IndexFunction, PATTERN_INSTANCES> MakeFunctions(std::index_sequence<Slot...>) {
    return {&InstanceIndex<Slot>...};
}

inline constexpr std::array<IndexFunction, PATTERN_INSTANCES> g_aIndexFunction =
    MakeFunctions(std::make_index_sequence<PATTERN_INSTANCES>());

// ---- indices that follow a move ----

// g_Digits.m_n[s][slot]: what a disc of value 1 on square s adds to the index
// of the instance in slot (0 where the instance does not hold s). A move of
// colour c on s that turns the discs of flips changes every index by
// c x digits(s), and by -digits(f) (black turns a white disc) or +digits(f)
// (white turns a black one) for each turned disc f.
struct alignas(32) SquareDigits {
    int32_t m_n[64][kIndexWords] = {};
    constexpr SquareDigits() {
        int slot = 0;
        for (int t = 0; t < PATTERN_TYPES; t++)
            for (int i = 0; i < kPatternInstanceCount[t]; i++, slot++)
                for (int k = 0; k < kPatternSquareCount[t]; k++)
                    m_n[PatternSquareAt(kPatternSquareText[t][i], k)][slot] =
                        1 << (2 * (kPatternSquareCount[t] - 1 - k));
    }
};

inline constexpr SquareDigits g_Digits{};

// The indices of the position after colour c played s turning flips, a
// vector of indices at a time (AVX2: 8, SSE: 4), the vectors kept in registers.
#if defined(__AVX2__)
using IndexVector = __m256i;
inline IndexVector LoadVector(const int32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void StoreVector(int32_t* p, IndexVector v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
inline IndexVector AddVector(IndexVector a, IndexVector b) {
    return _mm256_add_epi32(a, b);
}
inline IndexVector SubVector(IndexVector a, IndexVector b) {
    return _mm256_sub_epi32(a, b);
}
#elif defined(__SSE2__)
using IndexVector = __m128i;
inline IndexVector LoadVector(const int32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void StoreVector(int32_t* p, IndexVector v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
inline IndexVector AddVector(IndexVector a, IndexVector b) {
    return _mm_add_epi32(a, b);
}
inline IndexVector SubVector(IndexVector a, IndexVector b) {
    return _mm_sub_epi32(a, b);
}
#else
struct IndexVector {
    int32_t m_n[4];
};
inline IndexVector LoadVector(const int32_t* p) {
    IndexVector v;
    std::memcpy(v.m_n, p, sizeof v.m_n);
    return v;
}
inline void StoreVector(int32_t* p, IndexVector v) {
    std::memcpy(p, v.m_n, sizeof v.m_n);
}
inline IndexVector AddVector(IndexVector a, IndexVector b) {
    for (int k = 0; k < 4; k++)
        a.m_n[k] += b.m_n[k];
    return a;
}
inline IndexVector SubVector(IndexVector a, IndexVector b) {
    for (int k = 0; k < 4; k++)
        a.m_n[k] -= b.m_n[k];
    return a;
}
#endif
constexpr int kVectorWords = sizeof(IndexVector) / sizeof(int32_t);
constexpr int kIndexVectors = kIndexWords / kVectorWords;

template <size_t... J>
__attribute__((always_inline)) inline void ChildIndicesOf(const int32_t* pParent, int32_t* pChild,
                                                          int s, int c, uint64_t flips,
                                                          std::index_sequence<J...>) {
    IndexVector v[kIndexVectors] = {LoadVector(pParent + J * kVectorWords)...};
    const int32_t* placed = g_Digits.m_n[s];
    ((v[J] = AddVector(v[J], LoadVector(placed + J * kVectorWords))), ...);
    if (c == 1) {
        for (; flips; flips &= flips - 1) {
            const int32_t* d = g_Digits.m_n[BitKernel::LowBit(flips)];
            ((v[J] = SubVector(v[J], LoadVector(d + J * kVectorWords))), ...);
        }
    } else {
        ((v[J] = AddVector(v[J], LoadVector(placed + J * kVectorWords))), ...);
        for (; flips; flips &= flips - 1) {
            const int32_t* d = g_Digits.m_n[BitKernel::LowBit(flips)];
            ((v[J] = AddVector(v[J], LoadVector(d + J * kVectorWords))), ...);
        }
    }
    (StoreVector(pChild + J * kVectorWords, v[J]), ...);
}

inline void ChildIndices(const int32_t* pParent, int32_t* pChild, int s, int c, uint64_t flips) {
    ChildIndicesOf(pParent, pChild, s, c, flips, std::make_index_sequence<kIndexVectors>());
}

// TypeValue and PositiveSum on indices already known.
template <int Type>
__attribute__((always_inline)) inline double TypeValueOf(const int32_t* pIndex, const int8_t* table,
                                                         const double* scale) {
    constexpr int first = Type == 0   ? 0
                          : Type == 1 ? 4
                          : Type <= 6 ? 8 + 4 * (Type - 2)
                                      : 26 + 4 * (Type - 7);
    double value = scale[static_cast<uint8_t>(table[pIndex[first]])];
    value += scale[static_cast<uint8_t>(table[pIndex[first + 1]])];
    if constexpr (kPatternInstanceCount[Type] == 4) {
        value += scale[static_cast<uint8_t>(table[pIndex[first + 2]])];
        value += scale[static_cast<uint8_t>(table[pIndex[first + 3]])];
    }
    return value;
}

template <size_t... Type>
__attribute__((always_inline)) inline double
PositiveSumOf(const int32_t* pIndex, const int8_t* const* ppTable, const double* pWeight,
              std::index_sequence<Type...>) {
    const double* scale = PerfValueScale();
    double sum = 0.0;
    ((sum = pWeight[Type] > 0
                ? sum + pWeight[Type] * TypeValueOf<Type>(pIndex, ppTable[Type], scale)
                : sum),
     ...);
    return sum;
}

// ---- the entry points of a copy (CEvalKernel::STable) ----

inline void Indices(uint64_t black, uint64_t white, int32_t* pIndex) {
    AllIndices(black, white, pIndex, std::make_index_sequence<PATTERN_INSTANCES>());
}

// Indices padded to kIndexWords (the padding 0).
inline void PaddedIndices(uint64_t black, uint64_t white, int32_t* pIndex) {
    AllIndices(black, white, pIndex, std::make_index_sequence<PATTERN_INSTANCES>());
    for (int k = PATTERN_INSTANCES; k < kIndexWords; k++)
        pIndex[k] = 0;
}

inline int Index(uint64_t black, uint64_t white, int slot) {
    return static_cast<int>(g_aIndexFunction[slot](black, white));
}

inline double WeightedSum(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                          const double* pWeight) {
    return PositiveSum(black, white, ppTable, pWeight, std::make_index_sequence<PATTERN_TYPES>());
}

inline double PartValues(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                         const double* pWeight, double* pValue) {
    return AllValues(black, white, ppTable, pWeight, pValue,
                     std::make_index_sequence<PATTERN_TYPES>());
}

// ---- the hand-made terms ----

// X-squares over the empty corners: -1 per black one, +1 per white one.
__attribute__((always_inline)) inline int XSquaresOf(uint64_t black, uint64_t white) {
    uint64_t empty = CORNERS & ~(black | white);
    // The X-square of each empty corner: a1 -> b2, h1 -> g2, a8 -> b7, h8 -> g7.
    uint64_t x = ((empty & 0x0000000000000001ULL) << 9) | ((empty & 0x0000000000000080ULL) << 7) |
                 ((empty & 0x0100000000000000ULL) >> 7) | ((empty & 0x8000000000000000ULL) >> 9);
    return BitKernel::Count(white & x) - BitKernel::Count(black & x);
}

// Squares of one colour on an edge, bit 0 at the first corner.
inline int EdgeCount(unsigned line) {
    uint8_t bits = static_cast<uint8_t>(line);
    int run = std::countr_one(bits);
    if (run == 8)
        return 8;
    return run + std::countl_one(bits);
}

// Edge anchor count of the discs in bits.
__attribute__((always_inline)) inline int EdgeAnchorsOf(uint64_t bits) {
    unsigned row1 = static_cast<unsigned>(bits & 0xFF);
    unsigned row8 = static_cast<unsigned>(bits >> 56);
    unsigned fileA = static_cast<unsigned>(((bits & FILE_A) * GATHER_RANKS) >> 56);
    unsigned fileH = static_cast<unsigned>((((bits >> 7) & FILE_A) * GATHER_RANKS) >> 56);
    return EdgeCount(row1) + EdgeCount(row8) + EdgeCount(fileA) + EdgeCount(fileH);
}

// Counted in halves: a legal corner of the side to move is worth 2, a corner
// only the other side may take 1, towards that side.
inline double CornerAccessFrom(uint64_t legalBlack, uint64_t legalWhite, int s) {
    int halves = 0;
    if (s == 1)
        halves = 2 * BitKernel::Count(legalBlack & CORNERS) -
                 BitKernel::Count(legalWhite & CORNERS & ~legalBlack);
    else if (s == 2)
        halves = BitKernel::Count(legalBlack & CORNERS & ~legalWhite) -
                 2 * BitKernel::Count(legalWhite & CORNERS);
    if (halves == 1)
        halves = 2;
    else if (halves == -1)
        halves = -2;
    return halves * 0.5;
}

struct Features {
    int nCorners;
    double dAccess;
    int nX;
    int nMobility;
};

// The terms from the legal squares of both sides already known.
__attribute__((always_inline)) inline Features
FeaturesWith(uint64_t black, uint64_t white, int s, uint64_t legalBlack, uint64_t legalWhite) {
    Features f;
    f.nCorners = BitKernel::Count(black & CORNERS) - BitKernel::Count(white & CORNERS);
    f.dAccess = CornerAccessFrom(legalBlack, legalWhite, s);
    f.nX = XSquaresOf(black, white);
    f.nMobility = BitKernel::Count(legalBlack) - BitKernel::Count(legalWhite);
    return f;
}

// The legal squares of both sides (BitKernel::MovesBoth). With AVX2 two
// directions of both sides at a time: lanes black, white, black, white.
__attribute__((always_inline)) inline void LegalBoth(uint64_t black, uint64_t white,
                                                     uint64_t& legalBlack, uint64_t& legalWhite) {
#if defined(__AVX2__)
    const __m256i p =
        _mm256_setr_epi64x(static_cast<long long>(black), static_cast<long long>(white),
                           static_cast<long long>(black), static_cast<long long>(white));
    const __m256i o =
        _mm256_setr_epi64x(static_cast<long long>(white), static_cast<long long>(black),
                           static_cast<long long>(white), static_cast<long long>(black));
    const __m256i inner = _mm256_and_si256(o, _mm256_set1_epi64x(0x7E7E7E7E7E7E7E7ELL));
    // Directions 1 and 8 (a run along a column needs no edge mask), 7 and 9.
    const __m256i o18 = _mm256_blend_epi32(inner, o, 0xF0);
    const __m256i s18 = _mm256_setr_epi64x(1, 1, 8, 8), s79 = _mm256_setr_epi64x(7, 7, 9, 9);
    auto towards = [](__m256i pp, __m256i oo, __m256i step, bool left) {
        auto shift = [left](__m256i x, __m256i n) {
            return left ? _mm256_sllv_epi64(x, n) : _mm256_srlv_epi64(x, n);
        };
        const __m256i step2 = _mm256_add_epi64(step, step);
        __m256i t = _mm256_and_si256(shift(pp, step), oo);
        t = _mm256_or_si256(t, _mm256_and_si256(shift(t, step), oo));
        const __m256i pairs = _mm256_and_si256(shift(oo, step), oo);
        t = _mm256_or_si256(t, _mm256_and_si256(shift(t, step2), pairs));
        t = _mm256_or_si256(t, _mm256_and_si256(shift(t, step2), pairs));
        return shift(t, step);
    };
    const __m256i all = _mm256_or_si256(
        _mm256_or_si256(towards(p, o18, s18, true), towards(p, o18, s18, false)),
        _mm256_or_si256(towards(p, inner, s79, true), towards(p, inner, s79, false)));
    const __m128i both =
        _mm_or_si128(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
    const uint64_t empty = ~(black | white);
    legalBlack = static_cast<uint64_t>(_mm_cvtsi128_si64(both)) & empty;
    legalWhite = static_cast<uint64_t>(_mm_extract_epi64(both, 1)) & empty;
#else
    BitKernel::MovesBoth(black, white, legalBlack, legalWhite);
#endif
}

__attribute__((always_inline)) inline Features GetFeatures(uint64_t black, uint64_t white, int s) {
    uint64_t legalBlack, legalWhite;
    LegalBoth(black, white, legalBlack, legalWhite);
    return FeaturesWith(black, white, s, legalBlack, legalWhite);
}

// w0 x corners, then w1 x access, then w2 x X-squares and w3 x mobility. The
// order of the additions is part of the answer: it decides how a sum lying
// a rounding error away from .5 is rounded.
inline double FeatureSum(const Features& f, const double* w) {
    double sum = w[0] * f.nCorners;
    sum = w[1] * f.dAccess + sum;
    return w[3] * f.nMobility + (w[2] * f.nX + sum);
}

inline double SimpleSum(const Features& f, int edge, const double* w) {
    double sum = w[0] * f.nCorners;
    sum = w[1] * f.dAccess + sum;
    return (w[4] * edge + (w[2] * f.nX + sum)) + w[3] * f.nMobility;
}

// The unrounded pattern-mode sum with the stage row w (14 columns).
inline double PatternEval(const int8_t* const* ppTable, const double* w, uint64_t black,
                          uint64_t white, int s) {
    const Features f = GetFeatures(black, white, s);
    return FeatureSum(f, w) + WeightedSum(black, white, ppTable, w + 4);
}

// The same with the position's pattern indices already known, and its legal
// squares too where pLegal is given (black's, then white's).
inline double PatternEvalOf(const int8_t* const* ppTable, const double* w, uint64_t black,
                            uint64_t white, int s, const int32_t* pIndex, const uint64_t* pLegal) {
    const Features f =
        pLegal ? FeaturesWith(black, white, s, pLegal[0], pLegal[1]) : GetFeatures(black, white, s);
    return FeatureSum(f, w) +
           PositiveSumOf(pIndex, ppTable, w + 4, std::make_index_sequence<PATTERN_TYPES>());
}

// The pattern-mode sum of the position after colour c played s turning
// flips (pChild: its bitboards), from the indices of the position before
// (pParent); the child's indices are left in pIndex.
inline double ChildPatternEval(const int8_t* const* ppTable, const double* w,
                               const int32_t* pParent, int32_t* pIndex, int sq, int c,
                               uint64_t flips, uint64_t black, uint64_t white, int s,
                               const uint64_t* pLegal) {
    ChildIndices(pParent, pIndex, sq, c, flips);
    return PatternEvalOf(ppTable, w, black, white, s, pIndex, pLegal);
}

// The unrounded simple-mode sum with the stage row w (5 columns).
inline double SimpleEval(const double* w, uint64_t black, uint64_t white, int s) {
    const Features f = GetFeatures(black, white, s);
    return SimpleSum(f, EdgeAnchorsOf(black) - EdgeAnchorsOf(white), w);
}

// The same, leaving the legal squares of both sides in pLegal (black's, then
// white's) for a later PatternEvalOf of the same position.
inline double SimpleEvalKeep(const double* w, uint64_t black, uint64_t white, int s,
                             uint64_t* pLegal) {
    LegalBoth(black, white, pLegal[0], pLegal[1]);
    const Features f = FeaturesWith(black, white, s, pLegal[0], pLegal[1]);
    return SimpleSum(f, EdgeAnchorsOf(black) - EdgeAnchorsOf(white), w);
}

} // namespace PM_PATTERNKERNEL_KIND
} // namespace PatternKernel
