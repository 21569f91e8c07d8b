// Endgame scores: the scores of finished games and of the last empty square.
//
// Scores are from black's point of view. A finished game scores 0 for a
// draw, 60 + margin for a black win and -60 + margin (margin < 0) for a white
// win; in win/loss mode every win is 60 and every loss -60. The last empty
// square is scored without playing it, from the disc difference the move
// would leave.
//
// The final iteration of a solving search does not come here: it is proved
// by the endgame solver (EndSolver.h) from RevEngineSearch.cpp.
#include "engine/RevEngine.h"

int CRevEngine::FinalScore(const CRevBoard& board) const {
    return ScoreOfDiff(board.m_nBlack - board.m_nWhite);
}

int CRevEngine::LastSquareScore(const CRevBoard& board, int mv, int d) const {
    return ScoreOfDiff(board.DiffAfter(mv, d));
}
