// The board-evaluation breakdown: the text of the "盤面評価値" window. It lists
// every pattern-mode term of the position with its stage weight and value,
// the total, and then what the opening book knows about the position.
//
// The text is UTF-8 (converted to Shift-JIS only when written to disk or the
// clipboard); lines end with "\r\n". Columns are aligned by code-page-932
// byte widths, so a Japanese character takes two columns.
#pragma once

#include <string>
#include <vector>

#include "core/RevBoard.h"

// What the book knows about the position: the cell found for the game's move
// line and its children. Values are the book's m_nDiscs (the mean final disc
// difference of the lines below, black's point of view); counts are CountLine
// of the cell.
struct BookChildInfo {
    int m_nSquare; // the child's move, already turned into the game's orientation
    int m_nDiscs;
    int m_nCount;
};
struct BookCellInfo {
    int m_nDiscs;
    int m_nCount;
    std::vector<BookChildInfo> m_aChild; // in stored order
};

// pTerm: the terms of CRevEval::EvalDetail in pattern mode (14 values and the
// end marker), nTotal: the total it answered. pBook: nullptr when the book has
// no cell for the move line. The weights shown are the live stage row of the
// board's move number.
std::string MakeBoardEvalText(const CRevBoard& board, const double* pTerm, int nTotal,
                              const BookCellInfo* pBook);
