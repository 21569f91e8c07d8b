#include "eval/RevEval.h"

#include <bit>
#include <cstdlib>

#include "eval/StageWeight.h"

namespace {

constexpr uint64_t CORNERS = 0x8100000000000081ULL; // a1 h1 a8 h8
constexpr uint64_t FILE_A = 0x0101010101010101ULL;
constexpr uint64_t GATHER_RANKS = 0x0102040810204080ULL; // file-a bits -> bit = rank

// Squares of one colour on an edge, bit 0 at the first corner.
inline int EdgeCount(unsigned line) {
    uint8_t bits = static_cast<uint8_t>(line);
    int run = std::countr_one(bits);
    if (run == 8)
        return 8;
    return run + std::countl_one(bits);
}

// X-squares over the empty corners: -1 per black one, +1 per white one.
__attribute__((always_inline)) inline int XSquaresOf(uint64_t black, uint64_t white) {
    uint64_t empty = CORNERS & ~(black | white);
    // The X-square of each empty corner: a1 -> b2, h1 -> g2, a8 -> b7, h8 -> g7.
    uint64_t x = ((empty & 0x0000000000000001ULL) << 9) | ((empty & 0x0000000000000080ULL) << 7) |
                 ((empty & 0x0100000000000000ULL) >> 7) | ((empty & 0x8000000000000000ULL) >> 9);
    return PopCount(white & x) - PopCount(black & x);
}

// Edge anchor count of the discs in bits.
__attribute__((always_inline)) inline int EdgeAnchorsOf(uint64_t bits) {
    unsigned row1 = static_cast<unsigned>(bits & 0xFF);
    unsigned row8 = static_cast<unsigned>(bits >> 56);
    unsigned fileA = static_cast<unsigned>(((bits & FILE_A) * GATHER_RANKS) >> 56);
    unsigned fileH = static_cast<unsigned>((((bits >> 7) & FILE_A) * GATHER_RANKS) >> 56);
    return EdgeCount(row1) + EdgeCount(row8) + EdgeCount(fileA) + EdgeCount(fileH);
}

struct Features {
    int nCorners;
    double dAccess;
    int nX;
    int nMobility;
};

// Counted in halves: a legal corner of the side to move is worth 2, a corner
// only the other side may take 1, towards that side.
inline double CornerAccessFrom(uint64_t legalBlack, uint64_t legalWhite, int s) {
    int halves = 0;
    if (s == BLACK)
        halves = 2 * PopCount(legalBlack & CORNERS) - PopCount(legalWhite & CORNERS & ~legalBlack);
    else if (s == WHITE)
        halves = PopCount(legalBlack & CORNERS & ~legalWhite) - 2 * PopCount(legalWhite & CORNERS);
    if (halves == 1)
        halves = 2;
    else if (halves == -1)
        halves = -2;
    return halves * 0.5;
}

__attribute__((always_inline)) inline Features GetFeatures(const CRevBoard& board, int s) {
    uint64_t legalBlack, legalWhite;
    board.LegalMasks(legalBlack, legalWhite);
    Features f;
    f.nCorners = CRevEval::Corners(board);
    f.dAccess = CornerAccessFrom(legalBlack, legalWhite, s);
    f.nX = XSquaresOf(board.m_bbBlack, board.m_bbWhite);
    f.nMobility = PopCount(legalBlack) - PopCount(legalWhite);
    return f;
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

inline int EdgeAnchorTerm(const CRevBoard& board) {
    return EdgeAnchorsOf(board.m_bbBlack) - EdgeAnchorsOf(board.m_bbWhite);
}

} // namespace

int CRevEval::RoundHalfAway(double t) {
    if (t > 0)
        return static_cast<int>(t + 0.5);
    return static_cast<int>(t - 0.5);
}

int CRevEval::Corners(const CRevBoard& board) {
    return PopCount(board.m_bbBlack & CORNERS) - PopCount(board.m_bbWhite & CORNERS);
}

double CRevEval::CornerAccess(const CRevBoard& board, int s) {
    return CornerAccessFrom(board.LegalMask(BLACK), board.LegalMask(WHITE), s);
}

int CRevEval::XSquares(const CRevBoard& board) {
    return XSquaresOf(board.m_bbBlack, board.m_bbWhite);
}

int CRevEval::Mobility(const CRevBoard& board) {
    return PopCount(board.LegalMask(BLACK)) - PopCount(board.LegalMask(WHITE));
}

int CRevEval::EdgeAnchors(const CRevBoard& board, int c) {
    return EdgeAnchorsOf(board.Bits(c));
}

int CRevEval::EvalPattern(const CRevPerfSet2& perf, const CRevBoard& board, int s) {
    if (board.m_nBlack == 0)
        return -60;
    if (board.m_nWhite == 0)
        return 60;
    const double* w = g_aStageWeight[StageRow(board.m_nMoveNo)].data();
    Features f = GetFeatures(board, s);
    double t = FeatureSum(f, w) + perf.GetPatternSum(board, w + 4);
    return RoundHalfAway(t);
}

int CRevEval::EvalSimple(const CRevBoard& board, int s) {
    if (board.m_nBlack == 0)
        return -60;
    if (board.m_nWhite == 0)
        return 60;
    const double* w = g_aSimpleWeight[StageRow(board.m_nMoveNo)].data();
    Features f = GetFeatures(board, s);
    return RoundHalfAway(SimpleSum(f, EdgeAnchorTerm(board), w));
}

int CRevEval::Evaluate(const CRevPerfSet2& perf, const CRevBoard& board, int s, bool bWinLoss,
                       bool bExact, bool bRandom) {
    int e = (bWinLoss || bExact) ? EvalSimple(board, s) : EvalPattern(perf, board, s);
    int m = board.m_nMoveNo;
    if (bRandom && m < 19) {
        double x = (19 - m) * 0.8 / 19;
        int r1 = NextRandom();
        int sign = (r1 & 1) ? -1 : 1;
        int d = static_cast<int>(e * x);
        if (d == 0)
            d = 1;
        int r2 = NextRandom();
        e += sign * (r2 % std::abs(d));
    }
    if (e <= -60)
        return -59;
    if (e >= 60)
        return 59;
    return e;
}

int CRevEval::EvalDetail(const CRevPerfSet2& perf, const CRevBoard& board, int s, double* pTerm,
                         int nMode) {
    Features f = GetFeatures(board, s);
    pTerm[0] = f.nCorners;
    pTerm[1] = f.dAccess;
    pTerm[2] = f.nX;
    pTerm[3] = f.nMobility;
    double t;
    if (nMode == 1) {
        const double* w = g_aSimpleWeight[StageRow(board.m_nMoveNo)].data();
        int edge = EdgeAnchorTerm(board);
        pTerm[4] = edge;
        pTerm[5] = EVAL_TERM_END;
        t = SimpleSum(f, edge, w);
    } else {
        const double* w = g_aStageWeight[StageRow(board.m_nMoveNo)].data();
        double patterns = perf.GetPatternValues(board, w + 4, pTerm + 4);
        pTerm[14] = EVAL_TERM_END;
        t = FeatureSum(f, w) + patterns;
    }
    return RoundHalfAway(t);
}
