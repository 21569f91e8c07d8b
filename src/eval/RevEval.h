// CRevEval: the position evaluation. It adds a few hand-made terms (corners,
// access to corners, X-squares, mobility; edge anchors in simple mode) and the
// ten pattern sums, each multiplied by the weight of the position's stage
// (its move number; StageWeight.h), and rounds the sum half away from zero.
//
// Every score here is an int from black's point of view in units of the final
// disc margin; every term is a double from black's point of view. The side to
// move s (1 black, 2 white) matters only for the corner-access term.
//
// The functions keep no state: the engine's CRevEngine::Evaluate and friends
// forward to them with the engine state they need, named in each signature:
//   m_Perf                -> perf
//   m_bWinLoss, m_bExact  -> bWinLoss, bExact  (solving: simple mode)
//   m_bRandom             -> bRandom (noise before move 19, draws NextRandom)
// ApplyWeightFloors (StageWeight.h) must have run before (engine construction).
// The board's bitboards must be in step with its cells.
#pragma once

#include <cstdlib>

#include "core/RevBoard.h"
#include "core/Score.h"
#include "eval/RevPerfSet2.h"

// Ends the term array of EvalDetail.
constexpr double EVAL_TERM_END = -100000000.0;

class CRevEval {
  public:
    // The search's evaluation: -59 ... 59. Simple mode when bWinLoss or
    // bExact, pattern mode otherwise; with bRandom and a move number below 19
    // it draws NextRandom twice and moves the score by less than
    // (19 - m) x 0.8 / 19 of its size.
    static int Evaluate(const CRevPerfSet2& perf, const CRevBoard& board, int s, bool bWinLoss,
                        bool bExact, bool bRandom);
    // Rounded pattern-mode sum; -60 when black has no discs, 60 when white has none.
    static int EvalPattern(const CRevPerfSet2& perf, const CRevBoard& board, int s);
    // Rounded simple-mode sum; -60 / 60 as EvalPattern.
    static int EvalSimple(const CRevBoard& board, int s);
    // The same three for a position given by its bitboards alone (the move
    // number and the disc counts follow from them), as the search holds it.
    static int EvaluateBits(const CRevPerfSet2& perf, uint64_t black, uint64_t white, int s,
                            bool bWinLoss, bool bExact, bool bRandom);
    static int EvalPatternBits(const CRevPerfSet2& perf, uint64_t black, uint64_t white, int s);
    static int EvalSimpleBits(uint64_t black, uint64_t white, int s);
    // EvaluateBits in pattern mode (neither bWinLoss nor bExact) with the
    // position's pattern indices known (pIndex: CEvalKernel::kIndexWords).
    static int EvaluateOf(const CRevPerfSet2& perf, uint64_t black, uint64_t white, int s,
                          bool bRandom, const int32_t* pIndex);
    // Fills pTerm (at least 15 doubles): corners, corner access, X-squares,
    // mobility, then mode 0 (pattern): the ten pattern values and
    // EVAL_TERM_END; mode 1 (simple): edge anchors and EVAL_TERM_END. Answers
    // the rounded weighted sum: no shortcut for a side without discs, no
    // noise, no limit to +-59, every pattern weight counted whatever its sign.
    static int EvalDetail(const CRevPerfSet2& perf, const CRevBoard& board, int s, double* pTerm,
                          int nMode);

    // ---- the terms, from black's point of view ----
    // Corners held by black minus corners held by white (-4 ... 4).
    static int Corners(const CRevBoard& board);
    // -4 ... 4 in steps of 0.5, never +-0.5.
    static double CornerAccess(const CRevBoard& board, int s);
    // Over the empty corners: -1 per black X-square, +1 per white one.
    static int XSquares(const CRevBoard& board);
    // Black's legal moves minus white's.
    static int Mobility(const CRevBoard& board);
    // Edge anchor count of colour c (0 ... 32).
    static int EdgeAnchors(const CRevBoard& board, int c);

    // Evaluate's ending for a rounded sum e of a position with move number
    // m: the noise of bRandom (below move 19), then the limit to +-59.
    static int FinishScore(int e, int m, bool bRandom) {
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
        if (e <= -kWinScore)
            return -kStaticScoreMax;
        if (e >= kWinScore)
            return kStaticScoreMax;
        return e;
    }
    // The value tables of the ten pattern types (ppTable: PATTERN_TYPES).
    static void PatternTables(const CRevPerfSet2& perf, const int8_t** ppTable);

    // t rounded half away from zero (2.5 -> 3, -2.5 -> -3).
    static int RoundHalfAway(double t) {
        if (t > 0)
            return static_cast<int>(t + 0.5);
        return static_cast<int>(t - 0.5);
    }
};
