/*
 * Tries cheap ways to pick a move in a fixed order and returns at the first that settles it; if
 * none does, the answer still carries kSearch. The marks in pMoveEval build up along the way, so a
 * caller that goes on to search may find book values there. Legal moves come from the input's
 * list, and both the first move and the book move are checked against it before being answered.
 */
#include "book/OpeningSteps.h"

#include "book/Book.h"
#include "core/RevBoard.h"

namespace {

constexpr int kFirstMoves[4] = {19, 26, 37, 44}; // d3, c4, f5, e6

bool IsListed(const SOpeningInput& in, int square) {
    for (int i = 0; i < in.m_nMoves; i++) {
        if (in.m_pMoves[i] == square)
            return true;
    }
    return false;
}

} // namespace

SOpeningAnswer COpeningSteps::Decide(const CBook& book, const SOpeningInput& in, int* pMoveEval) {
    SOpeningAnswer answer;
    answer.m_nMove = kSearch;
    answer.m_bBookMove = 0;
    const CRevBoard& board = *in.m_pBoard;

    // Nothing known about any square yet.
    for (int s = 0; s < 64; s++)
        pMoveEval[s] = kNotEvaluated;

    // No legal move, or only one.
    if (in.m_nMoves == 0) {
        answer.m_nResult = kOnlyMove;
        answer.m_nMove = kNoMove;
        return answer;
    }
    if (in.m_nMoves == 1) {
        pMoveEval[in.m_pMoves[0]] = kOnlyMove;
        answer.m_nResult = kOnlyMove;
        answer.m_nMove = in.m_pMoves[0];
        return answer;
    }

    // First move of the game.
    if (board.m_nMoveNo == 1) {
        // An index outside 0-3 falls back to 2, so a setting of 7 opens with square 37.
        const int index = in.m_nFirstPut >= 0 && in.m_nFirstPut <= 3 ? in.m_nFirstPut : 2;
        const int first = kFirstMoves[index];
        if (IsListed(in, first)) {
            for (int i = 0; i < in.m_nMoves; i++)
                pMoveEval[in.m_pMoves[i]] = 0;
            answer.m_nResult = 0;
            answer.m_nMove = first;
            return answer;
        }
    }

    // Book gate: with the computer on both sides, from move 8 on, one time in four.
    bool bookAllowed = true;
    // The draw comes before the study check, so mode 5 uses up a random number from move 8 on even
    // when the study settings then discard the result.
    if (in.m_nBookMode == 5 && board.m_nMoveNo >= 8)
        bookAllowed = NextRandom() % 4 == 0;

    // Random opening of the study settings, and no book after it.
    if (in.m_bStudy) {
        if (board.m_nMoveNo <= 8) {
            const int move = in.m_pMoves[NextRandom() % in.m_nMoves];
            pMoveEval[move] = 0;
            answer.m_nResult = 0;
            answer.m_nMove = move;
            return answer;
        }
        bookAllowed = false;
    }

    // Book move.
    if (in.m_nBookMode == 0 || !bookAllowed || in.m_pMoveLine == nullptr)
        return answer;
    const CBookCell* cell = book.Find(in.m_pMoveLine);
    if (cell == nullptr)
        return answer;
    // Find has succeeded, so the first move is one of the four known ones and type is 0-3, never
    // -1.
    const int type = CBook::GetSymmetry(in.m_pMoveLine[0]);
    for (int i = 0; i < cell->m_nChild; i++) {
        const CBookCell* child = cell->m_ppChild[i];
        // Transform is its own inverse, so the same call turns book squares back: under type 1,
        // book square 43 becomes 63 - 43 = 20.
        const int square = CBook::Transform(type, child->m_nMove);
        if (square >= 0 && square < 64)
            pMoveEval[square] = child->m_nDiscs;
    }
    // Must follow the loop above, since a legal move still at kNotEvaluated is one that no child
    // covered.
    for (int i = 0; i < in.m_nMoves; i++) {
        if (pMoveEval[in.m_pMoves[i]] == kNotEvaluated)
            pMoveEval[in.m_pMoves[i]] = kNotInBook;
    }
    const CBookCell* chosen =
        book.Choose(cell, in.m_nColor, in.m_nBookMode == 5 ? 4 : in.m_nBookMode);
    if (chosen == nullptr)
        return answer;
    const int square = CBook::Transform(type, chosen->m_nMove);
    if (!IsListed(in, square))
        return answer;
    answer.m_bBookMove = 1;
    answer.m_nResult = chosen->m_nDiscs;
    answer.m_nMove = square;
    return answer;
}
