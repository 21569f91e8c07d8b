// The endgame search itself, compiled once for each processor kind the
// program dispatches on (EndSearchV2.cpp, EndSearchAvx2.cpp): each includes
// this file with PM_END_NS naming its namespace. See EndSolver.h for the
// method and the scores. Not to be included anywhere else.
//
// Everything here is in PM_END_NS or in BitKernel's namespace for the
// processor kind, so that no inline function compiled for AVX2 can stand in
// for the plain copy at link time: the engine is reached only through the
// out-of-line EndSolverPoll and EndSolverEval (EndSolver.cpp).
#ifndef PM_END_NS
#error "PM_END_NS names the namespace of this copy of the search"
#endif

#include <algorithm>
#include <cstring>

#include "core/BitKernel.h"
#include "engine/EndSolver.h"

namespace PM_END_NS {

using namespace BitKernel;

namespace {

constexpr int kNoScore = -65; // below every score
constexpr int kNoMove = 0xFF;

constexpr uint64_t kCorners = 0x8100000000000081ULL;

// Move priority groups for the nodes without a table: corners, the squares
// two away from a corner along the edge, the middle of the edges, the inner
// squares, the squares beside a corner on the edge, the diagonal neighbours
// of the corners.
constexpr uint64_t kGroupA = 0x2400810000810024ULL;
constexpr uint64_t kGroupB = 0x1800008181000018ULL;
constexpr uint64_t kGroupC = 0x4281000000008142ULL;
constexpr uint64_t kGroupX = 0x0042000000004200ULL;
constexpr uint64_t kGroupInner = ~(kCorners | kGroupA | kGroupB | kGroupC | kGroupX);
constexpr uint64_t kGroups[6] = {kCorners, kGroupA, kGroupB, kGroupInner, kGroupC, kGroupX};

// The four 4 x 4 quadrants of the board.
constexpr uint64_t kQuadrant[4] = {0x000000000F0F0F0FULL, 0x00000000F0F0F0F0ULL,
                                   0x0F0F0F0F00000000ULL, 0xF0F0F0F000000000ULL};

// The quadrant of square x.
inline int QuadrantOf(int x) {
    return ((x >> 2) & 1) | ((x >> 4) & 2);
}

// The squares of the quadrants named by the four bits of a parity.
struct SParityMasks {
    uint64_t m_nMask[16];
    constexpr SParityMasks() : m_nMask{} {
        for (int p = 0; p < 16; p++)
            for (int q = 0; q < 4; q++)
                if ((p >> q) & 1)
                    m_nMask[p] |= kQuadrant[q];
    }
};
inline constexpr SParityMasks g_ParityMasks{};

// The order the nodes without a table try their squares in, for each
// parity: the squares of the odd quadrants first, then the others, each part
// by the priority groups of kGroups in turn and by square within a group. A
// set of squares gathered into the bits of its places in that order is
// walked lowest bit first, with no test of the squares outside the set.
struct SOrders {
    uint8_t m_cSquare[16][64]; // the square at each place
    uint8_t m_cPlace[16][64];  // the place of each square
    // The ranks (places in the priority order alone) of the odd quadrants'
    // squares, and how many they are.
    uint64_t m_nOddRanks[16];
    int m_nOdd[16];
    int m_nShift[6]; // the rank of each group's first square
    constexpr SOrders() : m_cSquare{}, m_cPlace{}, m_nOddRanks{}, m_nOdd{}, m_nShift{} {
        uint8_t bySquare[64] = {}; // the square of each rank
        int rank = 0;
        for (int g = 0; g < 6; g++) {
            m_nShift[g] = rank;
            for (int x = 0; x < 64; x++)
                if ((kGroups[g] >> x) & 1)
                    bySquare[rank++] = static_cast<uint8_t>(x);
        }
        for (int p = 0; p < 16; p++) {
            int place = 0;
            for (int odd = 1; odd >= 0; odd--)
                for (int r = 0; r < 64; r++) {
                    const int x = bySquare[r];
                    if (((g_ParityMasks.m_nMask[p] >> x) & 1) != static_cast<uint64_t>(odd))
                        continue;
                    m_cSquare[p][place] = static_cast<uint8_t>(x);
                    m_cPlace[p][x] = static_cast<uint8_t>(place++);
                    if (odd) {
                        m_nOddRanks[p] |= 1ULL << r;
                        m_nOdd[p]++;
                    }
                }
        }
    }
};
inline constexpr SOrders g_Orders{};

// The squares of b gathered into the bits of their places in the order of
// the parity: with BMI2 each group's squares gathered into their ranks, then
// the ranks of the odd quadrants' squares put before the others.
#if defined(__BMI2__)
inline uint64_t InOrder(uint64_t b, unsigned parity) {
    uint64_t ranks = 0;
    for (int g = 0; g < 6; g++)
        ranks |= _pext_u64(b, kGroups[g]) << g_Orders.m_nShift[g];
    const uint64_t odd = g_Orders.m_nOddRanks[parity];
    // With every quadrant odd there are no even squares and the count is 64:
    // the gathered even part is then empty, so shifting it by 0 is the same.
    return _pext_u64(ranks, odd) | (_pext_u64(ranks, ~odd) << (g_Orders.m_nOdd[parity] & 63));
}
#else
inline uint64_t InOrder(uint64_t b, unsigned parity) {
    uint64_t placed = 0;
    for (; b; b &= b - 1)
        placed |= 1ULL << g_Orders.m_cPlace[parity][LowBit(b)];
    return placed;
}
#endif

// The parity of the empty squares: bit q set when quadrant q holds an odd
// number of them. A node passes its children its own, with the bit of the
// square played turned over.
inline unsigned ParityOf(uint64_t empty) {
    unsigned parity = 0;
    for (int q = 0; q < 4; q++)
        parity |= static_cast<unsigned>(Count(empty & kQuadrant[q]) & 1) << q;
    return parity;
}

// The squares of the quadrants that hold an odd number of empty squares:
// moves there first leave the last move of each region to the mover.
inline uint64_t OddQuadrants(uint64_t empty) {
    return g_ParityMasks.m_nMask[ParityOf(empty)];
}

// Disc difference at the end of the game; empty squares count for nobody.
inline int FinalDiff(uint64_t own, uint64_t opp) {
    return Count(own) - Count(opp);
}

// Flips with a quick answer for a square without an opponent disc beside it.
inline uint64_t FlipsNear(int x, uint64_t own, uint64_t opp) {
    return (Neighbours(x) & opp) ? Flips(x, own, opp) : 0;
}

// ---- stability ----

// Discs of own on one line of eight that no sequence of placements on the
// line can turn, for every pair of disjoint masks (own, opp): 64 KB.
struct SEdgeTable {
    uint8_t m_cStable[256][256];
    uint8_t m_cDone[256][256];

    // The discs of the line after a placement on x by the owner of p.
    static void Place(int x, int& p, int& o) {
        int flips = 0;
        int run = 0;
        for (int i = x - 1; i >= 0 && ((o >> i) & 1); i--)
            run |= 1 << i;
        if (run && x - 1 >= 0) {
            const int end = x - 1 - __builtin_popcount(run);
            if (end >= 0 && ((p >> end) & 1))
                flips |= run;
        }
        run = 0;
        for (int i = x + 1; i < 8 && ((o >> i) & 1); i++)
            run |= 1 << i;
        if (run) {
            const int end = x + 1 + __builtin_popcount(run);
            if (end < 8 && ((p >> end) & 1))
                flips |= run;
        }
        p |= flips | (1 << x);
        o &= ~flips;
    }

    int Stable(int p, int o) {
        if (m_cDone[p][o])
            return m_cStable[p][o];
        int stable = p;
        for (int x = 0; x < 8; x++) {
            if (((p | o) >> x) & 1)
                continue;
            int p1 = p, o1 = o;
            Place(x, p1, o1); // own plays x
            stable &= Stable(p1, o1);
            int p2 = p, o2 = o;
            Place(x, o2, p2); // the other side plays x
            stable &= Stable(p2, o2);
        }
        m_cDone[p][o] = 1;
        m_cStable[p][o] = static_cast<uint8_t>(stable);
        return stable;
    }

    SEdgeTable() {
        std::memset(m_cDone, 0, sizeof(m_cDone));
        for (int p = 0; p < 256; p++)
            for (int o = 0; o < 256; o++)
                if (!(p & o))
                    Stable(p, o);
    }
};

const SEdgeTable& EdgeTable() {
    static const SEdgeTable* table = new SEdgeTable;
    return *table;
}

// Column a (bits 0, 8, ... 56) packed into a byte, row 1 in bit 0.
inline int PackColumnA(uint64_t b) {
    return static_cast<int>(((b & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56);
}

// A byte spread back onto column a.
inline uint64_t UnpackColumnA(int v) {
    uint64_t b = 0;
    for (int i = 0; i < 8; i++)
        b |= static_cast<uint64_t>((v >> i) & 1) << (8 * i);
    return b;
}

struct SColumnTable {
    uint64_t m_nColumn[256];
    SColumnTable() {
        for (int v = 0; v < 256; v++)
            m_nColumn[v] = UnpackColumnA(v);
    }
};
const SColumnTable g_Columns;

// Stable discs of own on the four edges.
__attribute__((always_inline)) inline uint64_t EdgeStable(uint64_t own, uint64_t opp) {
    const SEdgeTable& t = EdgeTable();
    uint64_t s = t.m_cStable[own & 0xFF][opp & 0xFF];
    s |= static_cast<uint64_t>(t.m_cStable[own >> 56][opp >> 56]) << 56;
#if defined(__BMI2__)
    constexpr uint64_t kColumnA = 0x0101010101010101ULL, kColumnH = kColumnA << 7;
    s |= _pdep_u64(t.m_cStable[_pext_u64(own, kColumnA)][_pext_u64(opp, kColumnA)], kColumnA);
    s |= _pdep_u64(t.m_cStable[_pext_u64(own, kColumnH)][_pext_u64(opp, kColumnH)], kColumnH);
#else
    s |= g_Columns.m_nColumn[t.m_cStable[PackColumnA(own)][PackColumnA(opp)]];
    s |= g_Columns.m_nColumn[t.m_cStable[PackColumnA(own >> 7)][PackColumnA(opp >> 7)]] << 7;
#endif
    return s;
}

// ---- discs no move can reach ----

// The squares a move on each square can ever turn: those of its eight rays
// but the last square of each, which has no square beyond it to close the
// line.
struct STurnable {
    uint64_t m_nFrom[64];
    constexpr STurnable() : m_nFrom{} {
        for (int x = 0; x < 64; x++)
            for (int d = 0; d < 8; d++) {
                const uint64_t ray = g_Rays.m_nRay[d][x];
                if (!ray)
                    continue;
                // Rays 0-3 lead towards lower indices: their last square is
                // their lowest; rays 4-7 end at their highest.
                const uint64_t last =
                    d < 4 ? ray & (0 - ray) : 0x8000000000000000ULL >> __builtin_clzll(ray);
                m_nFrom[x] |= ray & ~last;
            }
    }
};
inline constexpr STurnable g_Turnable{};

// Windows this far from the middle of the scale try the bound of the discs
// that can no longer turn among the last four squares (TurnableCut); nearer
// the middle it rarely settles a node.
constexpr int kTurnableAlpha = 40;

// A disc is only ever turned by a move on an empty square, and the empty
// squares only become fewer: the discs that no move on today's empty squares
// could turn never turn. Those of the opponent bound the score from above,
// the mover's from below. Among the last four squares, where most lines are
// full, this settles many nodes of a lopsided window (the winner's and the
// loser's nodes in a proof of a perfect score) at the cost of a few table
// reads; kNoScore when it settles nothing.
inline int TurnableCut(uint64_t own, uint64_t opp, int alpha) {
    if (alpha < kTurnableAlpha && alpha >= -kTurnableAlpha)
        return kNoScore;
    uint64_t turnable = 0;
    for (uint64_t e = ~(own | opp); e; e &= e - 1)
        turnable |= g_Turnable.m_nFrom[LowBit(e)];
    if (alpha >= kTurnableAlpha) {
        const int upper = 64 - 2 * Count(opp & ~turnable);
        return upper <= alpha ? upper : kNoScore;
    }
    const int lower = 2 * Count(own & ~turnable) - 64;
    return lower > alpha ? lower : kNoScore;
}

// ---- the last empty square ----

// Discs turned along a line of eight when own plays at pos holding the line
// squares of own (bits), every other square of the line being the other
// side's: the board has no other empty square.
struct SLastFlip {
    uint8_t m_cCount[8][256];
    uint64_t m_nDiag9[64]; // the squares of each square's two diagonals
    uint64_t m_nDiag7[64];
    SLastFlip() {
        for (int pos = 0; pos < 8; pos++) {
            for (int bits = 0; bits < 256; bits++) {
                int n = 0;
                int i = pos - 1;
                while (i >= 0 && !((bits >> i) & 1))
                    i--;
                if (i >= 0)
                    n += pos - 1 - i;
                i = pos + 1;
                while (i < 8 && !((bits >> i) & 1))
                    i++;
                if (i < 8)
                    n += i - pos - 1;
                m_cCount[pos][bits] = static_cast<uint8_t>(n);
            }
        }
        for (int x = 0; x < 64; x++) {
            m_nDiag9[x] = m_nDiag7[x] = 0;
            for (int s = 0; s < 64; s++) {
                if (s / 8 - s % 8 == x / 8 - x % 8)
                    m_nDiag9[x] |= 1ULL << s;
                if (s / 8 + s % 8 == x / 8 + x % 8)
                    m_nDiag7[x] |= 1ULL << s;
            }
        }
    }
};
const SLastFlip g_LastFlip;

// Discs own turns by playing x, the only empty square of the board.
inline int LastFlipCount(int x, uint64_t own) {
    const int row = x >> 3, col = x & 7;
    const uint64_t spread = 0x0101010101010101ULL;
    const int rowBits = static_cast<int>((own >> (8 * row)) & 0xFF);
    const int colBits = static_cast<int>((((own >> col) & spread) * 0x0102040810204080ULL) >> 56);
    const int d9Bits = static_cast<int>(((own & g_LastFlip.m_nDiag9[x]) * spread) >> 56);
    const int d7Bits = static_cast<int>(((own & g_LastFlip.m_nDiag7[x]) * spread) >> 56);
    return g_LastFlip.m_cCount[col][rowBits] + g_LastFlip.m_cCount[row][colBits] +
           g_LastFlip.m_cCount[col][d9Bits] + g_LastFlip.m_cCount[col][d7Bits];
}

// The squares of the lines of direction S (a step of S squares up the board,
// S down) that hold an empty square: empty spread both ways, eight squares at
// most, by doubling steps; notUp and notDown are the squares a step up or down
// may land on without wrapping round the board's side.
template <int S> inline uint64_t LinesWithEmpty(uint64_t empty, uint64_t notUp, uint64_t notDown) {
    uint64_t up = empty, down = empty;
    up |= (up << S) & notUp;
    down |= (down >> S) & notDown;
    notUp &= notUp << S;
    notDown &= notDown >> S;
    up |= (up << 2 * S) & notUp;
    down |= (down >> 2 * S) & notDown;
    notUp &= notUp << 2 * S;
    notDown &= notDown >> 2 * S;
    up |= (up << 4 * S) & notUp;
    down |= (down >> 4 * S) & notDown;
    return up | down;
}

inline uint64_t RotateRight(uint64_t x, int n) {
    return (x >> n) | (x << (64 - n));
}

// The stable discs of own; with kAny only whether there is one (a disc of
// the first stable set or none).
template <bool kAny = false> uint64_t StableDiscsOf(uint64_t own, uint64_t opp) {
    if constexpr (kAny) {
        if (const uint64_t edge = EdgeStable(own, opp))
            return edge;
    }
    const uint64_t filled = own | opp;
    // Squares whose line in each direction is full: no move on that line.
    uint64_t h = filled;
    h &= h >> 1;
    h &= h >> 2;
    h &= h >> 4;
    const uint64_t fullH = (h & 0x0101010101010101ULL) * 0xFF;
    uint64_t fullV = filled;
    fullV &= RotateRight(fullV, 8);
    fullV &= RotateRight(fullV, 16);
    fullV &= RotateRight(fullV, 32);
    constexpr uint64_t kNotA = 0xFEFEFEFEFEFEFEFEULL, kNotH = 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t full9 = ~LinesWithEmpty<9>(~filled, kNotA, kNotH);
    const uint64_t full7 = ~LinesWithEmpty<7>(~filled, kNotH, kNotA);
    const uint64_t inner = own & 0x007E7E7E7E7E7E00ULL;
    if constexpr (kAny)
        return inner & fullH & fullV & full9 & full7;
    uint64_t stable = EdgeStable(own, opp) | (inner & fullH & fullV & full9 & full7);
    if (!stable)
        return 0;
    // An inner disc is stable when along each line its line is full or a
    // neighbour on the line is a stable disc of its own.
    for (;;) {
        const uint64_t h = (stable >> 1) | (stable << 1) | fullH;
        const uint64_t v = (stable >> 8) | (stable << 8) | fullV;
        const uint64_t d9 = (stable >> 9) | (stable << 9) | full9;
        const uint64_t d7 = (stable >> 7) | (stable << 7) | full7;
        const uint64_t next = stable | (inner & h & v & d9 & d7);
        if (next == stable)
            return stable;
        stable = next;
    }
}

uint64_t StableDiscs(uint64_t own, uint64_t opp) {
    return StableDiscsOf(own, opp);
}

// Whether own has a stable disc: a stable disc is either on an edge or on
// full lines, or it has a stable neighbour of its own on every line that is
// not full, which leads back to one of those.
inline bool HasStableDisc(uint64_t own, uint64_t opp) {
    return StableDiscsOf<true>(own, opp) != 0;
}

// The four lines through each square: its row, its column and its two
// diagonals.
struct SLines {
    uint64_t m_nLine[64][4];
    constexpr SLines() : m_nLine{} {
        for (int x = 0; x < 64; x++)
            for (int s = 0; s < 64; s++) {
                const int dr = s / 8 - x / 8, dc = s % 8 - x % 8;
                m_nLine[x][0] |= static_cast<uint64_t>(dr == 0) << s;
                m_nLine[x][1] |= static_cast<uint64_t>(dc == 0) << s;
                m_nLine[x][2] |= static_cast<uint64_t>(dr == dc) << s;
                m_nLine[x][3] |= static_cast<uint64_t>(dr == -dc) << s;
            }
    }
};
inline constexpr SLines g_Lines{};

// HasStableDisc for a side that had no stable disc before the squares of
// placed were filled and the discs of changed (placed among them) changed
// colour: only the edges that changed can have gained a stable disc, and only
// a line that a square placed has filled can have made an inner disc stable.
inline bool GainsStableDisc(uint64_t own, uint64_t opp, uint64_t placed, uint64_t changed) {
    // The edges that did not change still hold no stable disc of own.
    constexpr uint64_t kEdges = 0xFF818181818181FFULL;
    if ((changed & kEdges) && EdgeStable(own, opp))
        return true;
    const uint64_t empty = ~(own | opp);
    uint64_t filled = 0; // the lines the squares placed have filled
    for (; placed; placed &= placed - 1)
        for (const uint64_t line : g_Lines.m_nLine[LowBit(placed)])
            if (!(line & empty))
                filled |= line;
    for (uint64_t d = filled & own & 0x007E7E7E7E7E7E00ULL; d; d &= d - 1) {
        const uint64_t* l = g_Lines.m_nLine[LowBit(d)];
        if (!((l[0] | l[1] | l[2] | l[3]) & empty))
            return true;
    }
    return false;
}

// ---- the table ----

// One entry, 32 bytes: the position (both bitboards, 16 bytes), the bounds
// of its score for the side to move (-64 ... 64), the best move (0xFF none)
// and the empty squares (0: the entry is free).

inline uint64_t HashOf(uint64_t own, uint64_t opp) {
    uint64_t h = own * 0x9E3779B97F4A7C15ULL + opp * 0xC2B2AE3D27D4EB4FULL;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 32);
}

// The bucket of a position: the small positions in the near table, which
// stays in the processor's cache, the others in the main table.
inline SEndBucket& BucketOf(const SEndState& S, uint64_t own, uint64_t opp, int empties) {
    const uint64_t h = HashOf(own, opp);
    return empties < kNearEmpties ? S.m_pNear[h & S.m_nNearMask] : S.m_pTable[h & S.m_nMask];
}

// The entry of the position in its bucket, or nullptr.
inline const SEndEntry* ProbeIn(const SEndState& S, const SEndBucket& bucket, uint64_t own,
                                uint64_t opp) {
    for (const SEndEntry& e : bucket.m_Entry)
        if (e.m_nOwn == own && e.m_nOpp == opp && e.m_cDate == S.m_nDate)
            return &e;
    return nullptr;
}

const SEndEntry* Probe(const SEndState& S, uint64_t own, uint64_t opp, int empties) {
    return ProbeIn(S, BucketOf(S, own, opp, empties), own, opp);
}

// The bounds a search of the position found (fail-soft score in the window
// alpha ... beta) into its bucket, the bucket where BucketOf puts it.
void StoreIn(SEndState& S, SEndBucket& bucket, uint64_t own, uint64_t opp, int empties, int alpha,
             int beta, int score, int move) {
    int lower = -64, upper = 64;
    if (score <= alpha)
        upper = score;
    else if (score >= beta)
        lower = score;
    else
        lower = upper = score;
    SEndEntry* slot = nullptr;
    for (SEndEntry& e : bucket.m_Entry) {
        if (e.m_nOwn == own && e.m_nOpp == opp && e.m_cDate == S.m_nDate) {
            // The same position: both bounds hold, keep the tighter ones.
            if (e.m_cLower > lower)
                lower = e.m_cLower;
            if (e.m_cUpper < upper)
                upper = e.m_cUpper;
            if (score <= alpha && e.m_cMove != kNoMove)
                move = e.m_cMove; // a node that failed low names no good move
            slot = &e;
            break;
        }
    }
    if (!slot) {
        // The entry with fewer empty squares goes; one of an earlier solve
        // counts as free.
        SEndEntry* a = &bucket.m_Entry[0];
        SEndEntry* b = &bucket.m_Entry[1];
        const int depthA = a->m_cDate == S.m_nDate ? a->m_cEmpties : 0;
        const int depthB = b->m_cDate == S.m_nDate ? b->m_cEmpties : 0;
        slot = depthA <= depthB ? a : b;
        if (slot->m_cDate != S.m_nDate && empties >= kNearEmpties)
            S.m_nEntries++;
        if (score <= alpha)
            move = kNoMove;
    }
    slot->m_nOwn = own;
    slot->m_nOpp = opp;
    slot->m_cLower = static_cast<int8_t>(lower);
    slot->m_cUpper = static_cast<int8_t>(upper);
    slot->m_cMove = static_cast<uint8_t>(move);
    slot->m_cEmpties = static_cast<uint8_t>(empties);
    slot->m_cDate = S.m_nDate;
}

void Store(SEndState& S, uint64_t own, uint64_t opp, int empties, int alpha, int beta, int score,
           int move) {
    StoreIn(S, BucketOf(S, own, opp, empties), own, opp, empties, alpha, beta, score, move);
}

// ---- counters and the stop ----

// The engine is polled (its stop, and under the clock its time, which costs a
// clock read) at every kPollEvery-th node with a table: a few microseconds
// apart.
constexpr int kPollEvery = 16;

inline bool Poll(SEndState& S) {
    if (S.m_bStopped)
        return true;
    if (--S.m_nPollWait > 0)
        return false;
    S.m_nPollWait = kPollEvery;
    if (S.m_nNodes >= S.m_nBudgetEnd) {
        S.m_bOutOfBudget = true;
        S.m_bStopped = true;
        return true;
    }
    if ((S.m_pStopFlag && S.m_pStopFlag->load(std::memory_order_relaxed)) ||
        (S.m_bPollEngine && EndSolverPoll(*S.m_pEngine)))
        S.m_bStopped = true;
    return S.m_bStopped;
}

// ---- the searches ----

// Scores the stability bound is tried from: with few empty squares and a
// low alpha the opponent's stable discs rarely settle the node. The nodes
// without a table (5 and 6 empty squares) are searched faster than their
// stable discs are counted, except near the top of the scale (the winner's
// nodes in a proof of a perfect score).
inline bool TryStability(int alpha, int empties) {
    return alpha >= (empties < kTableEmpties ? 40 : 2 * empties - 4) && alpha > 4;
}

// The stable discs settle a null-window node early, or kNoScore: the
// opponent's bound the score from above (tried where alpha is high enough for
// them to matter); and a side whose window lies at the bottom of the scale
// (alpha -64 ... -60) only has to keep a disc or a few: a corner it can take
// keeps one (the score is at least -62), and its own stable discs bound the
// score from below. Proofs of a perfect score (a full board of one colour, as
// discs alone count) spend most of their nodes in the loser's nodes of that
// kind.
inline int StabilityCut(uint64_t own, uint64_t opp, uint64_t moves, int alpha, int empties) {
    if (TryStability(alpha, empties)) {
        // At the top of the scale one stable disc of the opponent's settles
        // the node: it is found without counting them all.
        if (alpha >= 62)
            return HasStableDisc(opp, own) ? 62 : kNoScore;
        const int upper = 64 - 2 * Count(StableDiscs(opp, own));
        if (upper <= alpha)
            return upper;
    }
    if (alpha > -60)
        return kNoScore;
    if (alpha < -62)
        return (moves & kCorners) || HasStableDisc(own, opp) ? -62 : kNoScore;
    const int lower = -64 + 2 * Count(StableDiscs(own, opp));
    return lower > alpha ? lower : kNoScore;
}

// In a proof of a perfect score (discs alone count: a full board of one
// colour) the loser only has to keep one disc, and most of the proof's nodes
// are the loser's refutations and the winner's moves that fail to them. A
// loser's move after which it holds a stable disc refutes at once (the
// winner's score is at most 62), as does a corner it can take; these find
// such refutations a move ahead, without a node for them. Both are for
// nodes whose StabilityCut found nothing, so that the loser held no stable
// disc: the winner's move on x turning f, then the loser's (own) reply.

// Whether the loser, to move, has a reply that keeps a disc for good.
inline bool HasKeepingReply(uint64_t own, uint64_t opp, uint64_t replies, uint64_t placed,
                            uint64_t changed) {
    if (replies & kCorners)
        return true;
    for (; replies; replies &= replies - 1) {
        const int y = LowBit(replies);
        const uint64_t f = Flips(y, own, opp);
        if (GainsStableDisc(own | f | Bit(y), opp & ~f, placed | Bit(y), changed | f | Bit(y)))
            return true;
    }
    return false;
}

// Whether the loser, to move, has a move after which it holds a stable disc.
// Out of line, as the next: only the windows at the ends of the scale come
// here, and the common nodes' code stays short.
__attribute__((noinline)) bool LoserKeepsADisc(uint64_t own, uint64_t opp, uint64_t moves) {
    for (; moves; moves &= moves - 1) {
        const int x = LowBit(moves);
        const uint64_t f = Flips(x, own, opp);
        if (GainsStableDisc(own | f | Bit(x), opp & ~f, Bit(x), f | Bit(x)))
            return true;
    }
    return false;
}

// The winner's moves (of moves) after which the loser has no reply that
// keeps a disc for good.
__attribute__((noinline)) uint64_t WinnerOpenMoves(uint64_t own, uint64_t opp, uint64_t moves) {
    uint64_t open = 0;
    for (; moves; moves &= moves - 1) {
        const int x = LowBit(moves);
        const uint64_t f = Flips(x, own, opp);
        const uint64_t loser = opp & ~f, winner = own | f | Bit(x);
        if (!HasKeepingReply(loser, winner, Moves(loser, winner), Bit(x), f | Bit(x)))
            open |= Bit(x);
    }
    return open;
}

// The moves of a node with a table, with their children and ordering keys.
struct SMove {
    uint64_t m_nOwn;   // the child's discs: the opponent's ...
    uint64_t m_nOpp;   // ... and the mover's
    uint64_t m_nMoves; // the child's legal moves: the opponent's replies
    int m_nSquare;
    int m_nKey;
};

// Fewest replies first: the opponent's moves after x (corners counted twice),
// then the parity of x's quadrant and corners. (The empty squares next to the
// mover's discs, the opponent's later moves, as a second term cost nodes.)
// Leaves the replies in m.m_nMoves, for the child's search.
inline int OrderKey(SMove& m, uint64_t oddQuadrants) {
    const uint64_t replies = m.m_nMoves = Moves(m.m_nOwn, m.m_nOpp);
    const int mobility = Count(replies) + Count(replies & kCorners);
    int key = (1 << 26) - (mobility << 10) * 64;
    if ((oddQuadrants >> m.m_nSquare) & 1)
        key += 16;
    if ((kCorners >> m.m_nSquare) & 1)
        key += 32;
    return key;
}

// The evaluation's part in the order of a node's moves (the table's move
// keeps its place): from kReplyEmpties the evaluation after the opponent's
// best reply (the least the mover keeps) leads, with fewest replies second;
// from kEvalEmpties the evaluation of each child weighs in beside the keys
// of OrderKey.
inline void EvalKeys(SEndState& S, uint64_t own, uint64_t opp, SMove* list, int n, int hashMove,
                     int empties) {
    if (empties >= kReplyEmpties) {
        // The replies' evaluations from pattern indices that follow the
        // moves: the node's worked out once, each child's from them.
        alignas(32) int32_t index[kEndIndexWords];
        alignas(32) int32_t childIndex[kEndIndexWords];
        bool indexed = false;
        for (int i = 0; i < n; i++) {
            if (list[i].m_nSquare == hashMove)
                continue;
            const uint64_t co = list[i].m_nOwn, cp = list[i].m_nOpp;
            uint64_t replies = list[i].m_nMoves;
            const int mobility = Count(replies);
            int worst = 1000;
            if (!replies)
                worst = EndSolverEval(*S.m_pEngine, cp, co);
            else {
                if (!indexed) {
                    EndSolverIndices(own, opp, index);
                    indexed = true;
                }
                EndSolverMoveIndices(index, childIndex, list[i].m_nSquare, cp & opp);
            }
            for (; replies; replies &= replies - 1) {
                const int y = LowBit(replies);
                const uint64_t f = Flips(y, co, cp);
                const int v =
                    EndSolverReplyEval(*S.m_pEngine, childIndex, y, f, cp & ~f, co | f | Bit(y));
                if (v < worst)
                    worst = v;
            }
            list[i].m_nKey = (1 << 26) + worst * kReplyWeight - (mobility << 16);
        }
    } else if (empties >= kEvalEmpties) {
        for (int i = 0; i < n; i++)
            if (list[i].m_nSquare != hashMove)
                list[i].m_nKey -=
                    EndSolverEval(*S.m_pEngine, list[i].m_nOwn, list[i].m_nOpp) * kEvalWeight;
    }
}

// The first of the moves i ... n - 1 with the highest key, found without a
// branch on the keys (whose order is unpredictable): keys and places packed
// into one number.
inline int64_t Packed(int key, int place) {
    return static_cast<int64_t>(key) * 64 + (63 - place);
}
inline int PlaceOf(int64_t packed) {
    return 63 - static_cast<int>(packed & 63);
}
inline int BestKey(const SMove* list, int i, int n) {
    int64_t best = INT64_MIN;
    for (int j = i; j < n; j++)
        best = std::max(best, Packed(list[j].m_nKey, j));
    return PlaceOf(best);
}

int PVNode(SEndState& S, uint64_t own, uint64_t opp, int alpha, int beta, int empties);
// moves: the legal moves of own, which the parent's move order worked out.
int NWS(SEndState& S, uint64_t own, uint64_t opp, int alpha, int empties, uint64_t moves);
int NWSTable(SEndState& S, uint64_t own, uint64_t opp, int alpha, int empties, uint64_t moves);
int NWSShallow(SEndState& S, uint64_t own, uint64_t opp, int alpha, int empties, uint64_t moves);
template <int kEmpties>
int NWSShallowParity(SEndState& S, uint64_t own, uint64_t opp, int alpha, unsigned parity,
                     uint64_t moves);
int Solve4(SEndState& S, uint64_t own, uint64_t opp, int alpha);
int Solve4Parity(SEndState& S, uint64_t own, uint64_t opp, int alpha, unsigned parity);
int Solve3(SEndState& S, uint64_t own, uint64_t opp, int alpha, int x1, int x2, int x3);
__attribute__((always_inline)) inline int Solve2(SEndState& S, uint64_t own, uint64_t opp,
                                                 int alpha, int x1, int x2);
__attribute__((always_inline)) inline int Solve1(SEndState& S, uint64_t own, uint64_t opp, int x);

// The moves of a principal-variation node with their children and ordering
// keys (the table's move first); answers their number.
int PVMoves(SEndState& S, uint64_t own, uint64_t opp, uint64_t moves, int empties, int hashMove,
            SMove* list) {
    int n = 0;
    const uint64_t odd = OddQuadrants(~(own | opp));
    for (; moves; moves &= moves - 1) {
        SMove& m = list[n++];
        m.m_nSquare = LowBit(moves);
        const uint64_t f = Flips(m.m_nSquare, own, opp);
        m.m_nOwn = opp & ~f;
        m.m_nOpp = own | f | Bit(m.m_nSquare);
        m.m_nKey = OrderKey(m, odd);
        if (m.m_nSquare == hashMove)
            m.m_nKey = 1 << 30;
    }
    EvalKeys(S, own, opp, list, n, hashMove, empties);
    return n;
}

// A move of the node's moves (list, n) to a perfect score (a full board of
// the mover's colour, as discs alone count), or kNoMove: null-window tests of
// the moves in the order of their keys. Where the opponent keeps a disc anyway
// each costs a node or two. Where it may not, a failing test can cost far
// more than one that succeeds, so each round gives every test left a budget
// of nodes, four times the last round's, and a test that runs out of it is
// taken up again in the next round from what the table kept of it.
int PerfectMoveOf(SEndState& S, const SMove* list, int n) {
    int order[32];
    int keys[32];
    for (int i = 0; i < n; i++)
        keys[i] = list[i].m_nKey;
    for (int i = 0; i < n; i++) {
        int k = 0;
        for (int j = 1; j < n; j++)
            if (keys[j] > keys[k])
                k = j;
        keys[k] = INT32_MIN;
        order[i] = k;
    }
    const int empties = 64 - Count(list[0].m_nOwn | list[0].m_nOpp); // the children's
    int left = n; // the tests not yet settled: order[0 ... left - 1]
    for (int64_t budget = kPerfectTestBudget; left > 0; budget *= 4) {
        int kept = 0;
        for (int i = 0; i < left; i++) {
            const SMove& m = list[order[i]];
            S.m_nBudgetEnd = S.m_nNodes + budget;
            const int score = -NWS(S, m.m_nOwn, m.m_nOpp, -64, empties, m.m_nMoves);
            S.m_nBudgetEnd = INT64_MAX;
            if (S.m_bOutOfBudget) {
                S.m_bOutOfBudget = false;
                S.m_bStopped = false;
                order[kept++] = order[i];
                continue;
            }
            if (S.m_bStopped)
                return kNoMove;
            if (score >= 64)
                return m.m_nSquare;
        }
        left = kept;
    }
    return kNoMove;
}

int PVNode(SEndState& S, uint64_t own, uint64_t opp, int alpha, int beta, int empties) {
    if (empties == 0) {
        S.m_nLeaves++;
        return FinalDiff(own, opp);
    }
    if (Poll(S))
        return 0;
    if (alpha < -64)
        alpha = -64;
    if (beta > 64)
        beta = 64;
    uint64_t moves = Moves(own, opp);
    if (!moves) {
        if (!Moves(opp, own)) {
            S.m_nLeaves++;
            return FinalDiff(own, opp);
        }
        return -PVNode(S, opp, own, -beta, -alpha, empties);
    }
    S.m_nNodes++;
    int hashMove = kNoMove;
    const bool table = empties >= kTableEmpties;
    if (table) {
        if (const SEndEntry* e = Probe(S, own, opp, empties)) {
            if (e->m_cLower >= beta)
                return e->m_cLower;
            if (e->m_cUpper <= alpha)
                return e->m_cUpper;
            if (e->m_cLower == e->m_cUpper)
                return e->m_cLower;
            hashMove = e->m_cMove;
        }
    }
    SMove list[32];
    const int n = PVMoves(S, own, opp, moves, empties, hashMove, list);
    if (empties > kTableEmpties)
        for (int i = 0; i < n; i++)
            __builtin_prefetch(&BucketOf(S, list[i].m_nOwn, list[i].m_nOpp, empties - 1));
    // A window that reaches the top of the scale: a move to a perfect score
    // is looked for first.
    if (beta >= 64 && empties >= kPerfectTestEmpties) {
        const int move = PerfectMoveOf(S, list, n);
        if (S.m_bStopped)
            return 0;
        if (move != kNoMove) {
            if (table)
                Store(S, own, opp, empties, alpha, beta, 64, move);
            return 64;
        }
    }
    int best = kNoScore, bestMove = kNoMove;
    int a = alpha;
    for (int i = 0; i < n; i++) {
        int k = i;
        for (int j = i + 1; j < n; j++)
            if (list[j].m_nKey > list[k].m_nKey)
                k = j;
        const SMove m = list[k];
        list[k] = list[i];
        int score;
        if (i == 0) {
            score = -PVNode(S, m.m_nOwn, m.m_nOpp, -beta, -a, empties - 1);
        } else {
            score = -NWS(S, m.m_nOwn, m.m_nOpp, -a - 1, empties - 1, m.m_nMoves);
            if (!S.m_bStopped && score > a && score < beta)
                score = -PVNode(S, m.m_nOwn, m.m_nOpp, -beta, -a, empties - 1);
        }
        if (S.m_bStopped)
            return 0;
        if (score > best) {
            best = score;
            bestMove = m.m_nSquare;
            if (best >= beta)
                break;
            if (best > a)
                a = best;
        }
    }
    if (table)
        Store(S, own, opp, empties, alpha, beta, best, bestMove);
    return best;
}

int NWS(SEndState& S, uint64_t own, uint64_t opp, int alpha, int empties, uint64_t moves) {
    // No score lies outside -64 ... 64: a window beyond them is settled.
    if (alpha >= 64)
        return 64;
    if (alpha < -64)
        return -64;
    if (empties >= kTableEmpties)
        return NWSTable(S, own, opp, alpha, empties, moves);
    if (empties >= 5)
        return NWSShallow(S, own, opp, alpha, empties, moves);
    if (empties == 4)
        return Solve4(S, own, opp, alpha);
    uint64_t empty = ~(own | opp);
    if (empties == 0) {
        S.m_nLeaves++;
        return FinalDiff(own, opp);
    }
    const int x1 = LowBit(empty);
    if (empties == 1)
        return Solve1(S, own, opp, x1);
    empty &= empty - 1;
    const int x2 = LowBit(empty);
    if (empties == 2)
        return Solve2(S, own, opp, alpha, x1, x2);
    empty &= empty - 1;
    return Solve3(S, own, opp, alpha, x1, x2, LowBit(empty));
}

int NWSTable(SEndState& S, uint64_t own, uint64_t opp, int alpha, int empties, uint64_t moves) {
    if (Poll(S))
        return 0;
    if (!moves) {
        const uint64_t replies = Moves(opp, own);
        if (!replies) {
            S.m_nLeaves++;
            return FinalDiff(own, opp);
        }
        return -NWSTable(S, opp, own, -alpha - 1, empties, replies);
    }
    S.m_nNodes++;

    // Stable discs.
    if (const int cut = StabilityCut(own, opp, moves, alpha, empties); cut != kNoScore)
        return cut;

    // The table.
    SEndBucket& bucket = BucketOf(S, own, opp, empties);
    int hashMove = kNoMove;
    if (const SEndEntry* e = ProbeIn(S, bucket, own, opp)) {
        if (e->m_cLower > alpha)
            return e->m_cLower;
        if (e->m_cUpper <= alpha)
            return e->m_cUpper;
        hashMove = e->m_cMove;
    }

    // A proof of a perfect score. The loser's move that keeps a disc for good
    // refutes the winner (the entry keeps the move it had: a move that keeps
    // one disc is no guide for a search of another window); the winner's
    // moves after which the loser has such a reply fail.
    int best = kNoScore, bestMove = kNoMove;
    if (alpha < -62 && LoserKeepsADisc(own, opp, moves)) {
        StoreIn(S, bucket, own, opp, empties, alpha, alpha + 1, -62, hashMove);
        return -62;
    }
    if (alpha >= 62) {
        const uint64_t open = WinnerOpenMoves(own, opp, moves);
        if (open != moves) {
            best = 62;
            if (!open) {
                StoreIn(S, bucket, own, opp, empties, alpha, alpha + 1, best, kNoMove);
                return best;
            }
            moves = open;
        }
    }

    // The children with their ordering keys. Their entries are fetched from
    // memory meanwhile; those with a table probe them. Their buckets are
    // kept for the transposition cut below.
    static_assert(kEtcEmpties > kTableEmpties, "the transposition cut reads the buckets fetched");
    SMove list[32];
    SEndBucket* childBucket[32];
    const unsigned parity = ParityOf(~(own | opp));
    const uint64_t odd = g_ParityMasks.m_nMask[parity];
    int n = 0;
    int64_t top = INT64_MIN; // the best key, packed with its place
    for (; moves; moves &= moves - 1, n++) {
        SMove& m = list[n];
        m.m_nSquare = LowBit(moves);
        const uint64_t f = Flips(m.m_nSquare, own, opp);
        m.m_nOwn = opp & ~f;
        m.m_nOpp = own | f | Bit(m.m_nSquare);
        if (empties > kTableEmpties) {
            childBucket[n] = &BucketOf(S, m.m_nOwn, m.m_nOpp, empties - 1);
            __builtin_prefetch(childBucket[n]);
        }
        const int key = OrderKey(m, odd);
        m.m_nKey = m.m_nSquare == hashMove ? 1 << 30 : key;
        top = std::max(top, Packed(m.m_nKey, n));
    }

    // A child whose stored bound already proves a cut ends the node
    //    (enhanced transposition cut).
    if (empties >= kEtcEmpties) {
        for (int i = 0; i < n; i++) {
            const SEndEntry* e = ProbeIn(S, *childBucket[i], list[i].m_nOwn, list[i].m_nOpp);
            if (!e)
                continue;
            if (-e->m_cUpper > alpha) {
                StoreIn(S, bucket, own, opp, empties, alpha, alpha + 1, -e->m_cUpper,
                        list[i].m_nSquare);
                return -e->m_cUpper;
            }
            if (-e->m_cLower <= alpha) {
                // A move known to fail low: its bound stands in for it.
                if (-e->m_cLower > best)
                    best = -e->m_cLower;
                --n;
                list[i] = list[n];
                childBucket[i--] = childBucket[n];
                top = INT64_MIN;
            }
        }
    }
    // The evaluation's part of the order. The table's move goes first
    // whatever the others' keys, and mostly cuts: the others are evaluated
    // only when it does not.
    int first = top != INT64_MIN ? PlaceOf(top) : -1;
    bool evaluate = empties >= kEvalEmpties && n > 1;
    if (evaluate) {
        if (first < 0)
            first = BestKey(list, 0, n);
        if (list[first].m_nKey != 1 << 30) {
            EvalKeys(S, own, opp, list, n, hashMove, empties);
            first = -1;
            evaluate = false;
        }
    }
    for (int i = 0; i < n; i++) {
        if (i == 1 && evaluate)
            EvalKeys(S, own, opp, list + 1, n - 1, hashMove, empties);
        const int k = i == 0 && first >= 0 ? first : BestKey(list, i, n);
        const SMove m = list[k];
        list[k] = list[i];
        // The child's window lies inside the scale, its empty squares at
        // least kTableEmpties - 1: NWS's tests need not be made.
        static_assert(kTableEmpties - 1 == 6, "the child of a node with a table is searched here");
        const int score =
            empties > kTableEmpties
                ? -NWSTable(S, m.m_nOwn, m.m_nOpp, -alpha - 1, empties - 1, m.m_nMoves)
                : -NWSShallowParity<kTableEmpties - 1>(S, m.m_nOwn, m.m_nOpp, -alpha - 1,
                                                       parity ^ (1u << QuadrantOf(m.m_nSquare)),
                                                       m.m_nMoves);
        if (S.m_bStopped)
            return 0;
        if (score > best) {
            best = score;
            bestMove = m.m_nSquare;
            if (best > alpha)
                break;
        }
    }

    // The store.
    StoreIn(S, bucket, own, opp, empties, alpha, alpha + 1, best, bestMove);
    return best;
}

int NWSShallow(SEndState& S, uint64_t own, uint64_t opp, int alpha, int empties, uint64_t moves) {
    static_assert(kTableEmpties == 7, "the nodes without a table have 5 or 6 empty squares");
    const unsigned parity = ParityOf(~(own | opp));
    return empties == 6 ? NWSShallowParity<6>(S, own, opp, alpha, parity, moves)
                        : NWSShallowParity<5>(S, own, opp, alpha, parity, moves);
}

// parity: that of the empty squares, which each node passes on with the bit
// of the square it plays turned over.
template <int kEmpties>
int NWSShallowParity(SEndState& S, uint64_t own, uint64_t opp, int alpha, unsigned parity,
                     uint64_t moves) {
    constexpr int empties = kEmpties;
    if (!moves) {
        const uint64_t replies = Moves(opp, own);
        if (!replies) {
            S.m_nLeaves++;
            return FinalDiff(own, opp);
        }
        return -NWSShallowParity<kEmpties>(S, opp, own, -alpha - 1, parity, replies);
    }
    S.m_nNodes++;
    if (const int cut = StabilityCut(own, opp, moves, alpha, empties); cut != kNoScore)
        return cut;
    // A proof of a perfect score, as in NWSTable.
    int best = kNoScore;
    if (alpha < -62 && LoserKeepsADisc(own, opp, moves))
        return -62;
    if (alpha >= 62) {
        const uint64_t open = WinnerOpenMoves(own, opp, moves);
        if (open != moves) {
            best = 62;
            if (!open)
                return best;
            moves = open;
        }
    }
    // Moves in quadrants with an odd number of empty squares first, each
    // part in the priority order.
    const uint8_t* order = g_Orders.m_cSquare[parity];
    if constexpr (kEmpties == 6) {
        // Six empty squares: fewest replies first, then that order. The
        // children's replies are needed for their own searches anyway.
        struct SChild {
            uint64_t m_nOwn, m_nOpp, m_nMoves;
            unsigned m_nParity;
            int m_nKey; // replies, then the place in the parity order
        };
        SChild child[kEmpties];
        int n = 0;
        for (uint64_t r = InOrder(moves, parity); r; r &= r - 1, n++) {
            const int x = order[LowBit(r)];
            const uint64_t f = Flips(x, own, opp);
            SChild& c = child[n];
            c.m_nOwn = opp & ~f;
            c.m_nOpp = own | f | Bit(x);
            c.m_nMoves = Moves(c.m_nOwn, c.m_nOpp);
            c.m_nParity = parity ^ (1u << QuadrantOf(x));
            c.m_nKey = Count(c.m_nMoves) * 8 + n;
        }
        for (int i = 0; i < n; i++) {
            // The lowest key, found without a branch on the keys.
            int low = INT32_MAX;
            for (int j = i; j < n; j++)
                low = std::min(low, child[j].m_nKey * 8 + j);
            const SChild c = child[low & 7];
            child[low & 7] = child[i];
            const int score = -NWSShallowParity<kEmpties - 1>(S, c.m_nOwn, c.m_nOpp, -alpha - 1,
                                                              c.m_nParity, c.m_nMoves);
            if (score > best) {
                best = score;
                if (best > alpha)
                    return best;
            }
        }
    } else {
        // Five empty squares: the children are the last four.
        static_assert(kEmpties == 5, "the nodes without a table have 5 or 6 empty squares");
        for (uint64_t r = InOrder(moves, parity); r; r &= r - 1) {
            const int x = order[LowBit(r)];
            const uint64_t f = Flips(x, own, opp);
            const uint64_t childOwn = opp & ~f, childOpp = own | f | Bit(x);
            const int score =
                -Solve4Parity(S, childOwn, childOpp, -alpha - 1, parity ^ (1u << QuadrantOf(x)));
            if (score > best) {
                best = score;
                if (best > alpha)
                    return best;
            }
        }
    }
    return best;
}

int Solve4(SEndState& S, uint64_t own, uint64_t opp, int alpha) {
    return Solve4Parity(S, own, opp, alpha, ParityOf(~(own | opp)));
}

// The moves of the side to move among the last four squares (x, in the
// order tried): the best score, kNoScore when it has none.
inline int Solve4Moves(SEndState& S, uint64_t own, uint64_t opp, int alpha, const int* x) {
    // The other three squares after a move on x[i], in their order.
    static constexpr int kRest[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
    int best = kNoScore;
    for (int i = 0; i < 4; i++) {
        const int sq = x[i];
        const uint64_t f = FlipsNear(sq, own, opp);
        if (!f)
            continue;
        const int score = -Solve3(S, opp & ~f, own | f | Bit(sq), -alpha - 1, x[kRest[i][0]],
                                  x[kRest[i][1]], x[kRest[i][2]]);
        if (score > best) {
            best = score;
            if (best > alpha)
                break;
        }
    }
    if (best != kNoScore)
        S.m_nNodes++;
    return best;
}

// A pass among the last four squares: the other side moves with the window
// turned round, or the game ends. Out of line: the common path stays short.
__attribute__((noinline)) int Solve4Pass(SEndState& S, uint64_t own, uint64_t opp, int alpha,
                                         const int* x) {
    const int best = Solve4Moves(S, opp, own, -alpha - 1, x);
    if (best != kNoScore)
        return -best;
    S.m_nLeaves++;
    return FinalDiff(own, opp);
}

int Solve4Parity(SEndState& S, uint64_t own, uint64_t opp, int alpha, unsigned parity) {
    if (const int cut = TurnableCut(own, opp, alpha); cut != kNoScore)
        return cut;
    // The four empty squares, those alone in an odd quadrant first.
    uint64_t r = InOrder(~(own | opp), parity);
    int x[4];
    for (int i = 0; i < 4; i++, r &= r - 1)
        x[i] = g_Orders.m_cSquare[parity][LowBit(r)];
    const int best = Solve4Moves(S, own, opp, alpha, x);
    return best != kNoScore ? best : Solve4Pass(S, own, opp, alpha, x);
}

// The moves of the side to move among the last three squares: the best
// score, kNoScore when it has none.
inline int Solve3Moves(SEndState& S, uint64_t own, uint64_t opp, int alpha, int x1, int x2,
                       int x3) {
    int best = kNoScore;
    if (uint64_t f = FlipsNear(x1, own, opp)) {
        best = -Solve2(S, opp & ~f, own | f | Bit(x1), -alpha - 1, x2, x3);
        if (best > alpha) {
            S.m_nNodes++;
            return best;
        }
    }
    if (uint64_t f = FlipsNear(x2, own, opp)) {
        const int score = -Solve2(S, opp & ~f, own | f | Bit(x2), -alpha - 1, x1, x3);
        if (score > best) {
            best = score;
            if (best > alpha) {
                S.m_nNodes++;
                return best;
            }
        }
    }
    if (uint64_t f = FlipsNear(x3, own, opp)) {
        const int score = -Solve2(S, opp & ~f, own | f | Bit(x3), -alpha - 1, x1, x2);
        if (score > best)
            best = score;
    }
    if (best != kNoScore)
        S.m_nNodes++;
    return best;
}

__attribute__((noinline)) int Solve3Pass(SEndState& S, uint64_t own, uint64_t opp, int alpha,
                                         int x1, int x2, int x3) {
    const int best = Solve3Moves(S, opp, own, -alpha - 1, x1, x2, x3);
    if (best != kNoScore)
        return -best;
    S.m_nLeaves++;
    return FinalDiff(own, opp);
}

int Solve3(SEndState& S, uint64_t own, uint64_t opp, int alpha, int x1, int x2, int x3) {
    const int best = Solve3Moves(S, own, opp, alpha, x1, x2, x3);
    return best != kNoScore ? best : Solve3Pass(S, own, opp, alpha, x1, x2, x3);
}

// The moves of the side to move among the last two squares: the best score,
// kNoScore when it has none.
__attribute__((always_inline)) inline int Solve2Moves(SEndState& S, uint64_t own, uint64_t opp,
                                                      int alpha, int x1, int x2) {
    int best = kNoScore;
    if (uint64_t f = FlipsNear(x1, own, opp)) {
        best = -Solve1(S, opp & ~f, own | f | Bit(x1), x2);
        if (best > alpha) {
            S.m_nNodes++;
            return best;
        }
    }
    if (uint64_t f = FlipsNear(x2, own, opp)) {
        const int score = -Solve1(S, opp & ~f, own | f | Bit(x2), x1);
        if (score > best)
            best = score;
    }
    if (best != kNoScore)
        S.m_nNodes++;
    return best;
}

// A pass among the last two squares: the other side moves with the window
// turned round, or the game ends. Out of line: the common path stays short.
__attribute__((noinline)) int Solve2Pass(SEndState& S, uint64_t own, uint64_t opp, int alpha,
                                         int x1, int x2) {
    const int best = Solve2Moves(S, opp, own, -alpha - 1, x1, x2);
    if (best != kNoScore)
        return -best;
    S.m_nLeaves++;
    return FinalDiff(own, opp);
}

__attribute__((always_inline)) inline int Solve2(SEndState& S, uint64_t own, uint64_t opp,
                                                 int alpha, int x1, int x2) {
    const int best = Solve2Moves(S, own, opp, alpha, x1, x2);
    return best != kNoScore ? best : Solve2Pass(S, own, opp, alpha, x1, x2);
}

__attribute__((always_inline)) inline int Solve1(SEndState& S, uint64_t own, uint64_t opp, int x) {
    S.m_nLeaves++;
    const int diff = 2 * Count(own) - 63;
    if (const int n = LastFlipCount(x, own))
        return diff + 2 * n + 1;
    if (const int n = LastFlipCount(x, opp))
        return diff - 2 * n - 1;
    return diff;
}

} // namespace

namespace {

// A search from the top: no stop, no budget, the engine polled at once.
void Restart(SEndState& S) {
    S.m_bStopped = false;
    S.m_bOutOfBudget = false;
    S.m_nBudgetEnd = INT64_MAX;
    S.m_nPollWait = 1;
}

} // namespace

int Search(SEndState& S, uint64_t own, uint64_t opp, int alpha, int beta) {
    Restart(S);
    return PVNode(S, own, opp, alpha, beta, 64 - Count(own | opp));
}

int Test(SEndState& S, uint64_t own, uint64_t opp, int alpha) {
    Restart(S);
    return NWS(S, own, opp, alpha, 64 - Count(own | opp), Moves(own, opp));
}

namespace {

// The moves of a position taken as a principal-variation node takes them
// (with the table's move), their number answered.
int RootMoves(SEndState& S, uint64_t own, uint64_t opp, SMove* list) {
    const int empties = 64 - Count(own | opp);
    int hashMove = kNoMove;
    if (empties >= kTableEmpties)
        if (const SEndEntry* e = Probe(S, own, opp, empties))
            hashMove = e->m_cMove;
    return PVMoves(S, own, opp, Moves(own, opp), empties, hashMove, list);
}

} // namespace

int OrderedMoves(SEndState& S, uint64_t own, uint64_t opp, int* squares) {
    SMove list[32];
    const int n = RootMoves(S, own, opp, list);
    // Taken as PVNode takes them.
    for (int i = 0; i < n; i++) {
        int k = i;
        for (int j = i + 1; j < n; j++)
            if (list[j].m_nKey > list[k].m_nKey)
                k = j;
        squares[i] = list[k].m_nSquare;
        list[k] = list[i];
    }
    return n;
}

int PerfectMove(SEndState& S, uint64_t own, uint64_t opp) {
    Restart(S);
    SMove list[32];
    const int n = RootMoves(S, own, opp, list);
    const int move = n ? PerfectMoveOf(S, list, n) : kNoMove;
    return move == kNoMove || S.m_bStopped ? -1 : move;
}

bool Lookup(const SEndState& S, uint64_t own, uint64_t opp, int* lower, int* upper, int* move) {
    const int empties = 64 - Count(own | opp);
    if (!S.m_pTable || empties < kTableEmpties)
        return false;
    const SEndEntry* e = Probe(S, own, opp, empties);
    if (!e)
        return false;
    *lower = e->m_cLower;
    *upper = e->m_cUpper;
    *move = e->m_cMove;
    return true;
}

void Record(SEndState& S, uint64_t own, uint64_t opp, int alpha, int beta, int score, int move) {
    const int empties = 64 - Count(own | opp);
    if (S.m_pTable && empties >= kTableEmpties)
        Store(S, own, opp, empties, alpha, beta, score, move);
}

uint64_t Stable(uint64_t own, uint64_t opp) {
    return StableDiscs(own, opp);
}

uint64_t FlipsAt(int s, uint64_t own, uint64_t opp) {
    return Flips(s, own, opp);
}

uint64_t LegalMoves(uint64_t own, uint64_t opp) {
    return Moves(own, opp);
}

} // namespace PM_END_NS
