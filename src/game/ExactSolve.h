// CExactSolve: the exact result of a position, solved by the engine on the
// calling thread (CRevBench::Run in its exact mode). Positions the engine
// gives no value for - the side to move must pass, has a single move, or the
// game is over - are valued by the end of their forced line (CForcedLine).
#pragma once

#include <cstdint>

class CRevBoard;
class CRevEngine;

struct SExactResult {
    int m_nDiff = 0;      // final disc difference for the side to move under best play, discs only
    int m_nMove = -2;     // a best move: a square, CForcedLine::kPass, or CExactSolve::kNoMove
    int64_t m_nNodes = 0; // the engine's count of the solve
};

class CExactSolve {
  public:
    static constexpr int kNoMove = -2; // the game is over

    static SExactResult Solve(CRevEngine& engine, const CRevBoard& board, int colour);
};
