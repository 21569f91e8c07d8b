#include "eval/PatternIndex.h"

#include <array>
#include <utility>

#include "eval/PatternShape.h"
#include "eval/RevPartPerf2.h"

const int g_aPatternFirstSlot[11] = {0, 4, 8, 12, 16, 20, 24, 26, 30, 34, 38};

namespace {

constexpr uint64_t FILE_A = 0x0101010101010101ULL;
constexpr uint64_t GATHER_FILES = 0x0101010101010101ULL; // distinct files -> top byte, bit = file
constexpr uint64_t GATHER_RANKS = 0x0102040810204080ULL; // file a -> top byte, bit = rank

// Spread tables: a gathered byte (bit p set = a disc at position p of the
// line) to base-4 digits. Ascending: bit p -> digit 7 - p (position 0 read
// first); descending: bit p -> digit p. The corner tables do the same for the
// 9 bits of a 3x3 block: bit 3r + c is the c-th square of the r-th row read
// from the corner (ascending) or read towards it (reversed within each row).
struct SpreadTables {
    uint16_t aAscending[256] = {};
    uint16_t aDescending[256] = {};
    uint32_t aCorner[512] = {};
    uint32_t aCornerReversed[512] = {};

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
        for (int g = 0; g < 512; g++) {
            uint32_t forward = 0, reversed = 0;
            for (int j = 0; j < 9; j++) {
                if (!(g & (1 << j)))
                    continue;
                int k = j; // pattern position of bit j
                int kr = (j / 3) * 3 + (2 - j % 3);
                forward |= 1u << (2 * (8 - k));
                reversed |= 1u << (2 * (8 - kr));
            }
            aCorner[g] = forward;
            aCornerReversed[g] = reversed;
        }
    }
};

constexpr SpreadTables g_Spread;

enum SegmentKind { SEG_SINGLE, SEG_ROW, SEG_COLUMN, SEG_DIAGONAL };

// One straight piece of an instance, read in the instance's order.
struct Segment {
    int m_nKind = SEG_SINGLE;
    int m_nShift = 0;     // single: the square; row: 8 x rank; column: the file
    uint64_t m_nMask = 0; // row: the files present; diagonal: its squares
    bool m_bAscending = true;
    int m_nPost = 0; // right shift of the spread digits
    int m_nLen = 0;
};

struct Instance {
    Segment m_aSeg[3];
    int m_nSeg = 0;
    int m_aCornerShift[3] = {}; // type 0: shifts bringing the three rows to bits 0, 3, 6
    bool m_bCornerReversed = false;
};

constexpr Segment MakeSegment(const char* text, int start, int len) {
    Segment seg;
    seg.m_nLen = len;
    int sq[PATTERN_MAX_SQUARES] = {};
    for (int k = 0; k < len; k++)
        sq[k] = PatternSquareAt(text, start + k);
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
            if (t == 0) {
                // Rows 0, 1, 2 of the block start at squares 0, 3, 6 of the list.
                for (int r = 0; r < 3; r++) {
                    int a = PatternSquareAt(text, 3 * r), c = PatternSquareAt(text, 3 * r + 2);
                    int low = a < c ? a : c;
                    inst.m_aCornerShift[r] = low - 3 * r;
                }
                inst.m_bCornerReversed = PatternSquareAt(text, 0) % 8 == 7;
            } else if (t == 1) {
                inst.m_nSeg = 3;
                inst.m_aSeg[0] = MakeSegment(text, 0, 1);
                inst.m_aSeg[1] = MakeSegment(text, 1, 8);
                inst.m_aSeg[2] = MakeSegment(text, 9, 1);
            } else {
                inst.m_nSeg = 1;
                inst.m_aSeg[0] = MakeSegment(text, 0, kPatternSquareCount[t]);
            }
        }
    }
    return all;
}

constexpr std::array<Instance, PATTERN_INSTANCES> g_aInstance = BuildInstances();

template <int Slot, int K> inline unsigned SegmentIndex(uint64_t black, uint64_t white) {
    constexpr Segment seg = g_aInstance[Slot].m_aSeg[K];
    if constexpr (seg.m_nKind == SEG_SINGLE) {
        return static_cast<unsigned>(((black >> seg.m_nShift) & 1) |
                                     (((white >> seg.m_nShift) & 1) << 1));
    } else {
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
    }
}

template <int Slot> inline unsigned CornerBits(uint64_t bits) {
    constexpr Instance inst = g_aInstance[Slot];
    return static_cast<unsigned>(((bits >> inst.m_aCornerShift[0]) & 0x007) |
                                 ((bits >> inst.m_aCornerShift[1]) & 0x038) |
                                 ((bits >> inst.m_aCornerShift[2]) & 0x1C0));
}

template <int Slot> inline unsigned InstanceIndex(uint64_t black, uint64_t white) {
    constexpr Instance inst = g_aInstance[Slot];
    if constexpr (Slot < 4) {
        const uint32_t* spread =
            inst.m_bCornerReversed ? g_Spread.aCornerReversed : g_Spread.aCorner;
        return spread[CornerBits<Slot>(black)] | (spread[CornerBits<Slot>(white)] << 1);
    } else {
        unsigned index = SegmentIndex<Slot, 0>(black, white);
        if constexpr (inst.m_nSeg > 1)
            index = (index << (2 * inst.m_aSeg[1].m_nLen)) | SegmentIndex<Slot, 1>(black, white);
        if constexpr (inst.m_nSeg > 2)
            index = (index << (2 * inst.m_aSeg[2].m_nLen)) | SegmentIndex<Slot, 2>(black, white);
        return index;
    }
}

template <size_t... Slot>
inline void AllIndices(uint64_t black, uint64_t white, int32_t* pIndex,
                       std::index_sequence<Slot...>) {
    ((pIndex[Slot] = static_cast<int32_t>(InstanceIndex<Slot>(black, white))), ...);
}

template <int Type, size_t... I>
inline void TypeIndices(uint64_t black, uint64_t white, int32_t* pIndex,
                        std::index_sequence<I...>) {
    constexpr int first = Type == 0   ? 0
                          : Type == 1 ? 4
                          : Type <= 6 ? 8 + 4 * (Type - 2)
                                      : 26 + 4 * (Type - 7);
    ((pIndex[I] = static_cast<int32_t>(InstanceIndex<first + static_cast<int>(I)>(black, white))),
     ...);
}

template <int Type> inline void TypeIndices(uint64_t black, uint64_t white, int32_t* pIndex) {
    TypeIndices<Type>(black, white, pIndex,
                      std::make_index_sequence<kPatternInstanceCount[Type]>());
}

// The part value of type Type: the instances' contributions added in instance order.
template <int Type>
__attribute__((always_inline)) inline double TypeValue(uint64_t black, uint64_t white, const int8_t* table, const double* scale) {
    int32_t index[4];
    TypeIndices<Type>(black, white, index);
    double value = scale[static_cast<uint8_t>(table[index[0]])];
    value += scale[static_cast<uint8_t>(table[index[1]])];
    if constexpr (kPatternInstanceCount[Type] == 4) {
        value += scale[static_cast<uint8_t>(table[index[2]])];
        value += scale[static_cast<uint8_t>(table[index[3]])];
    }
    return value;
}

template <size_t... Type>
inline double PositiveSum(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                          const double* pWeight, std::index_sequence<Type...>) {
    const double* scale = PerfValueScale();
    double sum = 0.0;
    ((sum = pWeight[Type] > 0
                ? sum + pWeight[Type] * TypeValue<Type>(black, white, ppTable[Type], scale)
                : sum),
     ...);
    return sum;
}

template <size_t... Type>
inline double AllValues(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                        const double* pWeight, double* pValue, std::index_sequence<Type...>) {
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

constexpr std::array<IndexFunction, PATTERN_INSTANCES> g_aIndexFunction =
    MakeFunctions(std::make_index_sequence<PATTERN_INSTANCES>());

} // namespace

int PatternSlot(int t, int i) {
    return g_aPatternFirstSlot[t] + i;
}

void GetPatternIndices(uint64_t black, uint64_t white, int32_t* pIndex) {
    AllIndices(black, white, pIndex, std::make_index_sequence<PATTERN_INSTANCES>());
}

double PatternWeightedSum(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                          const double* pWeight) {
    return PositiveSum(black, white, ppTable, pWeight, std::make_index_sequence<PATTERN_TYPES>());
}

double PatternPartValues(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                         const double* pWeight, double* pValue) {
    return AllValues(black, white, ppTable, pWeight, pValue,
                     std::make_index_sequence<PATTERN_TYPES>());
}

int GetPatternIndexFast(uint64_t black, uint64_t white, int t, int i) {
    return static_cast<int>(g_aIndexFunction[g_aPatternFirstSlot[t] + i](black, white));
}
