/*
 * Plays out the forced moves first, asks the engine only if a real choice is left, and turns the
 * answer back to the side the caller asked about.
 */
#include "game/ExactSolve.h"

#include "core/ForcedLine.h"
#include "engine/RevBench.h"
#include "engine/RevEngine.h"
#include "game/ValueText.h"

SExactResult CExactSolve::Solve(CRevEngine& engine, const CRevBoard& board, int colour) {
    CForcedLine line(board, colour);
    SExactResult result;
    int diff = 0;
    if (line.m_bOver) {
        diff = line.FinalDiff();
    } else {
        const SBenchResult solved =
            CRevBench::Run(engine, line.m_Board, line.m_nColour, CRevBench::MODE_EXACT);
        const int discs = CValueText::Discs(solved.m_nValue); // black's side
        // The engine's value is black's, so it is negated when white is to move at the end of the
        // line: +6 for black becomes -6.
        diff = line.m_nColour == BLACK ? discs : -discs;
        result.m_nMove = solved.m_nMove;
        result.m_nNodes = solved.m_nNodes;
    }
    result.m_nDiff = line.ForStart(diff);
    // After forced moves the engine's move belongs to a later position, so the first forced move
    // is the answer.
    if (!line.m_Moves.empty())
        result.m_nMove = line.m_Moves[0];
    else if (line.m_bOver)
        result.m_nMove = kNoMove;
    return result;
}
