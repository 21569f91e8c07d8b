/*
 * Scores a position by picking a row of stage weights, handing it with the bitboards to a kernel
 * from CEvalKernel::Get and rounding the result. The scores exist for a CRevBoard, which supplies
 * its stored move number and disc counts, and for two bare bitboards, from which both are derived.
 * Evaluate, EvaluateBits and EvaluateOf pass the rounded score through FinishScore, while the
 * functions for a single mode return it without that limit. EvalDetail takes another path: it
 * gathers the terms one by one and sums them through PatternKernel, so that it can report them.
 */
#include "eval/RevEval.h"

#include <bit>
#include <cstdlib>

#include "eval/EvalKernel.h"
#include "eval/PatternKernel.h"
#include "eval/StageWeight.h"

namespace {

using PatternKernel::Features;

constexpr uint64_t CORNERS = PatternKernel::CORNERS;

Features GetFeatures(const CRevBoard& board, int s) {
    return PatternKernel::GetFeatures(board.m_bbBlack, board.m_bbWhite, s);
}

int EdgeAnchorTerm(const CRevBoard& board) {
    return PatternKernel::EdgeAnchorsOf(board.m_bbBlack) -
           PatternKernel::EdgeAnchorsOf(board.m_bbWhite);
}

// The value tables of the ten pattern types.
struct Tables {
    const int8_t* m_p[PATTERN_TYPES];
    // Borrows the raw table pointers, so perf must outlive the object. The callers below build it
    // as a temporary, which lasts until the kernel call has returned.
    explicit Tables(const CRevPerfSet2& perf) {
        for (int t = 0; t < PATTERN_TYPES; t++)
            m_p[t] = perf.m_aPart[t].m_pValue.get();
    }
};

} // namespace

// perf keeps ownership: the pointers go stale when a part's Init replaces its table, and are null
// for a part that was never initialised.
void CRevEval::PatternTables(const CRevPerfSet2& perf, const int8_t** ppTable) {
    for (int t = 0; t < PATTERN_TYPES; t++)
        ppTable[t] = perf.m_aPart[t].m_pValue.get();
}

int CRevEval::Corners(const CRevBoard& board) {
    return PopCount(board.m_bbBlack & CORNERS) - PopCount(board.m_bbWhite & CORNERS);
}

double CRevEval::CornerAccess(const CRevBoard& board, int s) {
    return PatternKernel::CornerAccessFrom(board.LegalMask(BLACK), board.LegalMask(WHITE), s);
}

int CRevEval::XSquares(const CRevBoard& board) {
    return PatternKernel::XSquaresOf(board.m_bbBlack, board.m_bbWhite);
}

int CRevEval::Mobility(const CRevBoard& board) {
    return PopCount(board.LegalMask(BLACK)) - PopCount(board.LegalMask(WHITE));
}

int CRevEval::EdgeAnchors(const CRevBoard& board, int c) {
    return PatternKernel::EdgeAnchorsOf(board.Bits(c));
}

int CRevEval::EvalPattern(const CRevPerfSet2& perf, const CRevBoard& board, int s) {
    // A side without discs settles the score before any weight is read. Black is tested first, so
    // a board with no discs at all scores -kWinScore.
    if (board.m_nBlack == 0)
        return -kWinScore;
    if (board.m_nWhite == 0)
        return kWinScore;
    const double* w = perf.StageWeights(board.m_nMoveNo);
    return RoundHalfAway(CEvalKernel::Get().m_pPatternEval(Tables(perf).m_p, w, board.m_bbBlack,
                                                           board.m_bbWhite, s));
}

int CRevEval::EvalSimple(const CRevBoard& board, int s) {
    if (board.m_nBlack == 0)
        return -kWinScore;
    if (board.m_nWhite == 0)
        return kWinScore;
    const double* w = g_aSimpleWeight[StageRow(board.m_nMoveNo)].data();
    return RoundHalfAway(CEvalKernel::Get().m_pSimpleEval(w, board.m_bbBlack, board.m_bbWhite, s));
}

int CRevEval::Evaluate(const CRevPerfSet2& perf, const CRevBoard& board, int s, bool bWinLoss,
                       bool bExact, bool bRandom) {
    // Either solving flag selects the simple terms and leaves perf unread.
    int e = (bWinLoss || bExact) ? EvalSimple(board, s) : EvalPattern(perf, board, s);
    return FinishScore(e, board.m_nMoveNo, bRandom);
}

int CRevEval::EvalPatternBits(const CRevPerfSet2& perf, uint64_t black, uint64_t white, int s) {
    if (!black)
        return -kWinScore;
    if (!white)
        return kWinScore;
    // The disc count less 3 serves as the move number: four discs give move 1 and a full board
    // gives 61.
    const double* w = perf.StageWeights(PopCount(black | white) - 3);
    return RoundHalfAway(CEvalKernel::Get().m_pPatternEval(Tables(perf).m_p, w, black, white, s));
}

int CRevEval::EvaluateOf(const CRevPerfSet2& perf, uint64_t black, uint64_t white, int s,
                         bool bRandom, const int32_t* pIndex) {
    // The scores for a side without discs go through FinishScore too, so they end within
    // +-kStaticScoreMax, unlike those of EvalPatternBits, which returns the full +-kWinScore.
    int e;
    if (!black) {
        e = -kWinScore;
    } else if (!white) {
        e = kWinScore;
    } else {
        const double* w = perf.StageWeights(PopCount(black | white) - 3);
        // pIndex must have been made from these same bitboards, as nothing here compares them.
        e = RoundHalfAway(CEvalKernel::Get().m_pPatternEvalOf(Tables(perf).m_p, w, black, white, s,
                                                              pIndex, nullptr));
    }
    return FinishScore(e, PopCount(black | white) - 3, bRandom);
}

int CRevEval::EvalSimpleBits(uint64_t black, uint64_t white, int s) {
    if (!black)
        return -kWinScore;
    if (!white)
        return kWinScore;
    const double* w = g_aSimpleWeight[StageRow(PopCount(black | white) - 3)].data();
    return RoundHalfAway(CEvalKernel::Get().m_pSimpleEval(w, black, white, s));
}

int CRevEval::EvaluateBits(const CRevPerfSet2& perf, uint64_t black, uint64_t white, int s,
                           bool bWinLoss, bool bExact, bool bRandom) {
    int e = (bWinLoss || bExact) ? EvalSimpleBits(black, white, s)
                                 : EvalPatternBits(perf, black, white, s);
    return FinishScore(e, PopCount(black | white) - 3, bRandom);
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
        t = PatternKernel::SimpleSum(f, edge, w);
    } else {
        const double* w = perf.StageWeights(board.m_nMoveNo);
        // The pattern weights follow the four feature weights, so w + 4 and pTerm + 4 line up:
        // type t has its value in pTerm[4 + t], which puts the end mark at 4 + 10 = 14.
        double patterns = perf.GetPatternValues(board, w + 4, pTerm + 4);
        pTerm[14] = EVAL_TERM_END;
        t = PatternKernel::FeatureSum(f, w) + patterns;
    }
    return RoundHalfAway(t);
}
