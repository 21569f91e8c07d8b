#include "eval/PatternIndex.h"

#include <cassert>

#include "eval/PatternShape.h"

const int g_aPatternFirstSlot[11] = {0, 4, 8, 12, 16, 20, 24, 26, 30, 34, 38};

namespace {

constexpr uint64_t GATHER_FILES = 0x0101010101010101ULL;  // squares on distinct files -> bit = file
constexpr uint64_t GATHER_RANKS = 0x0102040810204080ULL;  // column at file 0 -> bit = rank

// One straight piece of an instance, read in the instance's order.
struct Segment {
    uint64_t m_nMask;    // applied after the pre-shift
    uint64_t m_nMul;
    const uint16_t* m_pSpread;
    uint8_t m_nPre;      // right shift before masking (the file of a column)
    uint8_t m_nPost;     // right shift of the spread digits
    uint8_t m_nLen;
};

struct Instance {
    Segment m_aSeg[3];
    int m_nSeg;
};

struct Indexer {
    // Ascending: bit p -> digit 7 - p; descending: bit p -> digit p.
    uint16_t aAscending[256];
    uint16_t aDescending[256];
    Instance aInstance[PATTERN_INSTANCES];
    int aType[PATTERN_INSTANCES];

    Indexer()
    {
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
        for (int t = 0; t < PATTERN_TYPES; t++) {
            for (int i = 0; i < PatternInstanceCount(t); i++) {
                int slot = g_aPatternFirstSlot[t] + i;
                aType[slot] = t;
                Build(aInstance[slot], t, PatternSquares(t, i, 0));
            }
        }
    }

    void Build(Instance& inst, int t, const int8_t* squares)
    {
        // Type 0: three rows of three; type 1: X-square, edge, X-square.
        int lengths[3];
        int n = 0;
        if (t == 0) {
            lengths[0] = lengths[1] = lengths[2] = 3;
            n = 3;
        } else if (t == 1) {
            lengths[0] = 1;
            lengths[1] = 8;
            lengths[2] = 1;
            n = 3;
        } else {
            lengths[0] = PatternSquareCount(t);
            n = 1;
        }
        inst.m_nSeg = n;
        int start = 0;
        for (int k = 0; k < n; k++) {
            MakeSegment(inst.m_aSeg[k], squares + start, lengths[k]);
            start += lengths[k];
        }
    }

    void MakeSegment(Segment& seg, const int8_t* squares, int len)
    {
        seg.m_nLen = static_cast<uint8_t>(len);
        bool sameFile = len > 1;
        for (int k = 1; k < len; k++)
            if (squares[k] % 8 != squares[0] % 8)
                sameFile = false;
        int first, last;
        if (sameFile) {
            seg.m_nPre = static_cast<uint8_t>(squares[0] % 8);
            seg.m_nMask = GATHER_FILES;
            seg.m_nMul = GATHER_RANKS;
            first = squares[0] / 8;
            last = squares[len - 1] / 8;
        } else {
            seg.m_nPre = 0;
            seg.m_nMask = 0;
            for (int k = 0; k < len; k++)
                seg.m_nMask |= 1ULL << squares[k];
            seg.m_nMul = GATHER_FILES;
            first = squares[0] % 8;
            last = squares[len - 1] % 8;
        }
        if (first <= last) {
            assert(last - first == len - 1);
            seg.m_pSpread = aAscending;
            seg.m_nPost = static_cast<uint8_t>(2 * (7 - last));
        } else {
            assert(first - last == len - 1);
            seg.m_pSpread = aDescending;
            seg.m_nPost = static_cast<uint8_t>(2 * last);
        }
    }
};

const Indexer& GetIndexer()
{
    static const Indexer indexer;
    return indexer;
}

inline unsigned SegmentIndex(const Segment& seg, uint64_t black, uint64_t white)
{
    unsigned b = static_cast<unsigned>((((black >> seg.m_nPre) & seg.m_nMask) * seg.m_nMul) >> 56);
    unsigned w = static_cast<unsigned>((((white >> seg.m_nPre) & seg.m_nMask) * seg.m_nMul) >> 56);
    return (seg.m_pSpread[b] | (static_cast<unsigned>(seg.m_pSpread[w]) << 1)) >> seg.m_nPost;
}

inline int InstanceIndex(const Instance& inst, uint64_t black, uint64_t white)
{
    unsigned index = SegmentIndex(inst.m_aSeg[0], black, white);
    for (int k = 1; k < inst.m_nSeg; k++)
        index = (index << (2 * inst.m_aSeg[k].m_nLen)) | SegmentIndex(inst.m_aSeg[k], black, white);
    return static_cast<int>(index);
}

} // namespace

int PatternSlot(int t, int i) { return g_aPatternFirstSlot[t] + i; }

void GetPatternIndices(uint64_t black, uint64_t white, int32_t* pIndex)
{
    const Indexer& indexer = GetIndexer();
    for (int slot = 0; slot < PATTERN_INSTANCES; slot++)
        pIndex[slot] = InstanceIndex(indexer.aInstance[slot], black, white);
}

int GetPatternIndexFast(uint64_t black, uint64_t white, int t, int i)
{
    return InstanceIndex(GetIndexer().aInstance[g_aPatternFirstSlot[t] + i], black, white);
}
