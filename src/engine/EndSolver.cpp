// The exact endgame search; see EndSolver.h for the method.
#include "engine/EndSolver.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/BitKernel.h"
#include "engine/RevEngine.h"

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

inline int QuadrantOf(int x) {
    return ((x >> 4) & 2) | ((x >> 2) & 1);
}

// The squares of the quadrants that hold an odd number of empty squares:
// moves there first leave the last move of each region to the mover.
inline uint64_t OddQuadrants(uint64_t empty) {
    uint64_t odd = 0;
    for (int q = 0; q < 4; q++)
        if (Count(empty & kQuadrant[q]) & 1)
            odd |= kQuadrant[q];
    return odd;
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
inline uint64_t EdgeStable(uint64_t own, uint64_t opp) {
    const SEdgeTable& t = EdgeTable();
    uint64_t s = t.m_cStable[own & 0xFF][opp & 0xFF];
    s |= static_cast<uint64_t>(t.m_cStable[own >> 56][opp >> 56]) << 56;
    s |= g_Columns.m_nColumn[t.m_cStable[PackColumnA(own)][PackColumnA(opp)]];
    s |= g_Columns.m_nColumn[t.m_cStable[PackColumnA(own >> 7)][PackColumnA(opp >> 7)]] << 7;
    return s;
}

// The lines of each direction: rows, columns, and the two diagonals.
struct SLineMasks {
    uint64_t m_nDiag9[15];
    uint64_t m_nDiag7[15];
    SLineMasks() : m_nDiag9{}, m_nDiag7{} {
        for (int s = 0; s < 64; s++) {
            const int r = s / 8, c = s % 8;
            m_nDiag9[r - c + 7] |= 1ULL << s;
            m_nDiag7[r + c] |= 1ULL << s;
        }
    }
};
const SLineMasks g_Lines;

} // namespace

uint64_t CEndSolver::StableDiscs(uint64_t own, uint64_t opp) {
    const uint64_t filled = own | opp;
    // Squares whose line in each direction is full: no move on that line.
    uint64_t fullH = 0, fullV = filled, full9 = 0, full7 = 0;
    for (int r = 0; r < 8; r++)
        if (((filled >> (8 * r)) & 0xFF) == 0xFF)
            fullH |= 0xFFULL << (8 * r);
    for (int r = 1; r < 8; r++)
        fullV &= filled >> (8 * r);
    fullV = (fullV & 0xFF) * 0x0101010101010101ULL;
    for (int k = 0; k < 15; k++) {
        if ((filled & g_Lines.m_nDiag9[k]) == g_Lines.m_nDiag9[k])
            full9 |= g_Lines.m_nDiag9[k];
        if ((filled & g_Lines.m_nDiag7[k]) == g_Lines.m_nDiag7[k])
            full7 |= g_Lines.m_nDiag7[k];
    }
    const uint64_t inner = own & 0x007E7E7E7E7E7E00ULL;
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

// ---- the table ----

// One entry, 32 bytes: the position (both bitboards, 16 bytes), the bounds
// of its score for the side to move (-64 ... 64), the best move (0xFF none)
// and the empty squares (0: the entry is free).
struct CEndSolver::SEntry {
    uint64_t m_nOwn;
    uint64_t m_nOpp;
    int8_t m_cLower;
    int8_t m_cUpper;
    uint8_t m_cMove;
    uint8_t m_cEmpties;
    uint8_t m_cPad[12];
};

struct alignas(64) CEndSolver::SBucket {
    SEntry m_Entry[2];
};

void CEndSolver::SBucketDeleter::operator()(SBucket* p) const {
    std::free(p);
}

CEndSolver::CEndSolver() = default;
CEndSolver::~CEndSolver() = default;

void CEndSolver::Allocate() {
    if (m_pTable)
        return;
    const size_t buckets = size_t{1} << kTableBits;
    void* memory = std::aligned_alloc(64, buckets * sizeof(SBucket));
    if (!memory)
        throw std::bad_alloc();
    m_pTable.reset(static_cast<SBucket*>(memory));
    m_nMask = buckets - 1;
    std::memset(memory, 0, buckets * sizeof(SBucket));
}

void CEndSolver::Clear() {
    if (m_pTable)
        std::memset(static_cast<void*>(m_pTable.get()), 0, (m_nMask + 1) * sizeof(SBucket));
}

int64_t CEndSolver::CountEntries() const {
    if (!m_pTable)
        return 0;
    int64_t n = 0;
    for (uint64_t i = 0; i <= m_nMask; i++)
        for (const SEntry& e : m_pTable.get()[i].m_Entry)
            n += e.m_cEmpties != 0;
    return n;
}

namespace {

inline uint64_t HashOf(uint64_t own, uint64_t opp) {
    uint64_t h = own * 0x9E3779B97F4A7C15ULL + opp * 0xC2B2AE3D27D4EB4FULL;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 32);
}

} // namespace

const CEndSolver::SEntry* CEndSolver::Probe(uint64_t own, uint64_t opp) const {
    const SBucket& bucket = m_pTable.get()[HashOf(own, opp) & m_nMask];
    for (const SEntry& e : bucket.m_Entry)
        if (e.m_nOwn == own && e.m_nOpp == opp && e.m_cEmpties)
            return &e;
    return nullptr;
}

void CEndSolver::Store(uint64_t own, uint64_t opp, int empties, int alpha, int beta, int score,
                       int move) {
    int lower = -64, upper = 64;
    if (score <= alpha)
        upper = score;
    else if (score >= beta)
        lower = score;
    else
        lower = upper = score;
    SBucket& bucket = m_pTable.get()[HashOf(own, opp) & m_nMask];
    SEntry* slot = nullptr;
    for (SEntry& e : bucket.m_Entry) {
        if (e.m_nOwn == own && e.m_nOpp == opp && e.m_cEmpties) {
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
        // The entry with fewer empty squares (a free one has none) goes.
        SEntry* a = &bucket.m_Entry[0];
        SEntry* b = &bucket.m_Entry[1];
        slot = a->m_cEmpties <= b->m_cEmpties ? a : b;
        if (score <= alpha)
            move = kNoMove;
    }
    slot->m_nOwn = own;
    slot->m_nOpp = opp;
    slot->m_cLower = static_cast<int8_t>(lower);
    slot->m_cUpper = static_cast<int8_t>(upper);
    slot->m_cMove = static_cast<uint8_t>(move);
    slot->m_cEmpties = static_cast<uint8_t>(empties);
}

// ---- counters and the stop ----

int64_t CEndSolver::TakeLeaves() {
    const int64_t n = m_nLeaves;
    m_nLeaves = 0;
    return n;
}

int64_t CEndSolver::TakeNodes() {
    const int64_t n = m_nNodes;
    m_nNodes = 0;
    return n;
}

bool CEndSolver::Poll() {
    if (m_bStopped)
        return true;
    if (m_pEngine->PollAbort())
        m_bStopped = true;
    return m_bStopped;
}

// ---- the searches ----

int CEndSolver::Search(CRevEngine& engine, uint64_t own, uint64_t opp, int alpha, int beta) {
    Allocate();
    m_pEngine = &engine;
    m_bStopped = false;
    return PVNode(own, opp, alpha, beta, 64 - Count(own | opp));
}

int CEndSolver::Test(CRevEngine& engine, uint64_t own, uint64_t opp, int alpha) {
    Allocate();
    m_pEngine = &engine;
    m_bStopped = false;
    return NWS(own, opp, alpha, 64 - Count(own | opp));
}

namespace {

// Scores the stability bound is tried from: with few empty squares and a
// low alpha the opponent's stable discs rarely settle the node.
inline bool TryStability(int alpha, int empties) {
    return alpha >= 2 * empties - 4 && alpha > 4;
}

// The moves of a node with a table, with their children and ordering keys.
struct SMove {
    uint64_t m_nOwn; // the child's discs: the opponent's ...
    uint64_t m_nOpp; // ... and the mover's
    int m_nSquare;
    int m_nKey;
};

// Fewest replies first: the opponent's moves after x (corners counted twice),
// then the empty squares next to the mover's discs (the opponent's later
// moves), then the parity of x's quadrant and corners.
inline int OrderKey(const SMove& m, uint64_t oddQuadrants) {
    const uint64_t replies = Moves(m.m_nOwn, m.m_nOpp);
    const int mobility = Count(replies) + Count(replies & kCorners);
    const uint64_t empty = ~(m.m_nOwn | m.m_nOpp);
    const int potential = Count(NeighbourMask(m.m_nOpp) & empty);
    int key = ((40 - mobility) << 16) + ((64 - potential) << 6);
    if ((oddQuadrants >> m.m_nSquare) & 1)
        key += 16;
    if ((kCorners >> m.m_nSquare) & 1)
        key += 32;
    return key;
}

} // namespace

int CEndSolver::PVNode(uint64_t own, uint64_t opp, int alpha, int beta, int empties) {
    if (empties == 0) {
        m_nLeaves++;
        return FinalDiff(own, opp);
    }
    if (Poll())
        return 0;
    uint64_t moves = Moves(own, opp);
    if (!moves) {
        if (!Moves(opp, own)) {
            m_nLeaves++;
            return FinalDiff(own, opp);
        }
        return -PVNode(opp, own, -beta, -alpha, empties);
    }
    m_nNodes++;
    int hashMove = kNoMove;
    const bool table = empties >= kTableEmpties;
    if (table) {
        if (const SEntry* e = Probe(own, opp)) {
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
    int n = 0;
    const uint64_t odd = OddQuadrants(~(own | opp));
    for (; moves; moves &= moves - 1) {
        SMove& m = list[n++];
        m.m_nSquare = LowBit(moves);
        const uint64_t f = Flips(m.m_nSquare, own, opp);
        m.m_nOwn = opp & ~f;
        m.m_nOpp = own | f | Bit(m.m_nSquare);
        m.m_nKey = m.m_nSquare == hashMove ? 1 << 30 : OrderKey(m, odd);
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
            score = -PVNode(m.m_nOwn, m.m_nOpp, -beta, -a, empties - 1);
        } else {
            score = -NWS(m.m_nOwn, m.m_nOpp, -a - 1, empties - 1);
            if (!m_bStopped && score > a && score < beta)
                score = -PVNode(m.m_nOwn, m.m_nOpp, -beta, -a, empties - 1);
        }
        if (m_bStopped)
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
        Store(own, opp, empties, alpha, beta, best, bestMove);
    return best;
}

int CEndSolver::NWS(uint64_t own, uint64_t opp, int alpha, int empties) {
    if (empties >= kTableEmpties)
        return NWSTable(own, opp, alpha, empties);
    if (empties >= 5)
        return NWSShallow(own, opp, alpha, empties);
    if (empties == 4)
        return Solve4(own, opp, alpha);
    uint64_t empty = ~(own | opp);
    if (empties == 0) {
        m_nLeaves++;
        return FinalDiff(own, opp);
    }
    const int x1 = LowBit(empty);
    if (empties == 1)
        return Solve1(own, opp, x1);
    empty &= empty - 1;
    const int x2 = LowBit(empty);
    if (empties == 2)
        return Solve2(own, opp, alpha, x1, x2);
    empty &= empty - 1;
    return Solve3(own, opp, alpha, x1, x2, LowBit(empty));
}

int CEndSolver::NWSTable(uint64_t own, uint64_t opp, int alpha, int empties) {
    if (Poll())
        return 0;
    uint64_t moves = Moves(own, opp);
    if (!moves) {
        if (!Moves(opp, own)) {
            m_nLeaves++;
            return FinalDiff(own, opp);
        }
        return -NWSTable(opp, own, -alpha - 1, empties);
    }
    m_nNodes++;

    // 1. Stable discs of the opponent bound the score from above.
    if (TryStability(alpha, empties)) {
        const int upper = 64 - 2 * Count(StableDiscs(opp, own));
        if (upper <= alpha)
            return upper;
    }

    // 2. The table.
    int hashMove = kNoMove;
    if (const SEntry* e = Probe(own, opp)) {
        if (e->m_cLower > alpha)
            return e->m_cLower;
        if (e->m_cUpper <= alpha)
            return e->m_cUpper;
        hashMove = e->m_cMove;
    }

    // 3. The children; a child whose stored bound already proves a cut ends
    //    the node (enhanced transposition cut).
    SMove list[32];
    int n = 0;
    for (; moves; moves &= moves - 1) {
        SMove& m = list[n++];
        m.m_nSquare = LowBit(moves);
        const uint64_t f = Flips(m.m_nSquare, own, opp);
        m.m_nOwn = opp & ~f;
        m.m_nOpp = own | f | Bit(m.m_nSquare);
    }
    if (empties >= kEtcEmpties) {
        for (int i = 0; i < n; i++)
            __builtin_prefetch(&m_pTable.get()[HashOf(list[i].m_nOwn, list[i].m_nOpp) & m_nMask]);
        for (int i = 0; i < n; i++) {
            const SEntry* e = Probe(list[i].m_nOwn, list[i].m_nOpp);
            if (e && -e->m_cUpper > alpha) {
                Store(own, opp, empties, alpha, alpha + 1, -e->m_cUpper, list[i].m_nSquare);
                return -e->m_cUpper;
            }
        }
    }

    // 4. The moves, best first.
    const uint64_t odd = OddQuadrants(~(own | opp));
    for (int i = 0; i < n; i++)
        list[i].m_nKey = list[i].m_nSquare == hashMove ? 1 << 30 : OrderKey(list[i], odd);
    int best = kNoScore, bestMove = kNoMove;
    for (int i = 0; i < n; i++) {
        int k = i;
        for (int j = i + 1; j < n; j++)
            if (list[j].m_nKey > list[k].m_nKey)
                k = j;
        const SMove m = list[k];
        list[k] = list[i];
        const int score = -NWS(m.m_nOwn, m.m_nOpp, -alpha - 1, empties - 1);
        if (m_bStopped)
            return 0;
        if (score > best) {
            best = score;
            bestMove = m.m_nSquare;
            if (best > alpha)
                break;
        }
    }

    // 5. The store.
    Store(own, opp, empties, alpha, alpha + 1, best, bestMove);
    return best;
}

int CEndSolver::NWSShallow(uint64_t own, uint64_t opp, int alpha, int empties) {
    const uint64_t moves = Moves(own, opp);
    if (!moves) {
        if (!Moves(opp, own)) {
            m_nLeaves++;
            return FinalDiff(own, opp);
        }
        return -NWSShallow(opp, own, -alpha - 1, empties);
    }
    m_nNodes++;
    if (TryStability(alpha, empties)) {
        const int upper = 64 - 2 * Count(StableDiscs(opp, own));
        if (upper <= alpha)
            return upper;
    }
    const uint64_t odd = OddQuadrants(~(own | opp));
    int best = kNoScore;
    for (const uint64_t parity : {odd, ~odd}) {
        for (const uint64_t group : kGroups) {
            for (uint64_t m = moves & parity & group; m; m &= m - 1) {
                const int x = LowBit(m);
                const uint64_t f = Flips(x, own, opp);
                const uint64_t childOwn = opp & ~f, childOpp = own | f | Bit(x);
                const int score = empties == 5 ? -Solve4(childOwn, childOpp, -alpha - 1)
                                               : -NWSShallow(childOwn, childOpp, -alpha - 1,
                                                             empties - 1);
                if (score > best) {
                    best = score;
                    if (best > alpha)
                        return best;
                }
            }
        }
    }
    return best;
}

int CEndSolver::Solve4(uint64_t own, uint64_t opp, int alpha) {
    // The four empty squares, those alone in an odd quadrant first.
    uint64_t empty = ~(own | opp);
    int x[4];
    for (int i = 0; i < 4; i++, empty &= empty - 1)
        x[i] = LowBit(empty);
    const uint64_t odd = OddQuadrants(~(own | opp));
    int sorted[4], k = 0;
    for (int i = 0; i < 4; i++)
        if ((odd >> x[i]) & 1)
            sorted[k++] = x[i];
    for (int i = 0; i < 4; i++)
        if (!((odd >> x[i]) & 1))
            sorted[k++] = x[i];

    for (int pass = 0; pass < 2; pass++) {
        int best = kNoScore;
        for (int i = 0; i < 4; i++) {
            const int sq = sorted[i];
            const uint64_t f = FlipsNear(sq, own, opp);
            if (!f)
                continue;
            int r[3], j = 0;
            for (int t = 0; t < 4; t++)
                if (t != i)
                    r[j++] = sorted[t];
            const int score = -Solve3(opp & ~f, own | f | Bit(sq), -alpha - 1, r[0], r[1], r[2]);
            if (score > best) {
                best = score;
                if (best > alpha)
                    break;
            }
        }
        if (best != kNoScore) {
            m_nNodes++;
            return pass ? -best : best;
        }
        if (pass) {
            m_nLeaves++;
            return FinalDiff(opp, own);
        }
        // A pass: the other side moves with the window turned round.
        const uint64_t t = own;
        own = opp;
        opp = t;
        alpha = -alpha - 1;
    }
    return 0; // not reached
}

int CEndSolver::Solve3(uint64_t own, uint64_t opp, int alpha, int x1, int x2, int x3) {
    for (int pass = 0; pass < 2; pass++) {
        int best = kNoScore;
        if (uint64_t f = FlipsNear(x1, own, opp)) {
            best = -Solve2(opp & ~f, own | f | Bit(x1), -alpha - 1, x2, x3);
            if (best > alpha) {
                m_nNodes++;
                return pass ? -best : best;
            }
        }
        if (uint64_t f = FlipsNear(x2, own, opp)) {
            const int score = -Solve2(opp & ~f, own | f | Bit(x2), -alpha - 1, x1, x3);
            if (score > best) {
                best = score;
                if (best > alpha) {
                    m_nNodes++;
                    return pass ? -best : best;
                }
            }
        }
        if (uint64_t f = FlipsNear(x3, own, opp)) {
            const int score = -Solve2(opp & ~f, own | f | Bit(x3), -alpha - 1, x1, x2);
            if (score > best)
                best = score;
        }
        if (best != kNoScore) {
            m_nNodes++;
            return pass ? -best : best;
        }
        if (pass) {
            m_nLeaves++;
            return FinalDiff(opp, own);
        }
        const uint64_t t = own;
        own = opp;
        opp = t;
        alpha = -alpha - 1;
    }
    return 0; // not reached
}

int CEndSolver::Solve2(uint64_t own, uint64_t opp, int alpha, int x1, int x2) {
    for (int pass = 0; pass < 2; pass++) {
        int best = kNoScore;
        if (uint64_t f = FlipsNear(x1, own, opp)) {
            best = -Solve1(opp & ~f, own | f | Bit(x1), x2);
            if (best > alpha) {
                m_nNodes++;
                return pass ? -best : best;
            }
        }
        if (uint64_t f = FlipsNear(x2, own, opp)) {
            const int score = -Solve1(opp & ~f, own | f | Bit(x2), x1);
            if (score > best)
                best = score;
        }
        if (best != kNoScore) {
            m_nNodes++;
            return pass ? -best : best;
        }
        if (pass) {
            m_nLeaves++;
            return FinalDiff(opp, own);
        }
        const uint64_t t = own;
        own = opp;
        opp = t;
        alpha = -alpha - 1;
    }
    return 0; // not reached
}

int CEndSolver::Solve1(uint64_t own, uint64_t opp, int x) {
    m_nLeaves++;
    const int diff = FinalDiff(own, opp);
    if (const uint64_t f = FlipsNear(x, own, opp))
        return diff + 2 * Count(f) + 1;
    if (const uint64_t f = FlipsNear(x, opp, own))
        return diff - 2 * Count(f) - 1;
    return diff;
}
