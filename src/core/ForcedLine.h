// CForcedLine: the forced continuation of a position - the moves the sides
// make while they have no choice (a pass when the side to move has no legal
// move, the move itself when it has exactly one) - up to the first position
// with a choice or the end of the game. The engine answers no value for a
// position without a choice (no move at all, or its only move unsearched);
// such a position has the value of the end of its forced line, turned to its
// own side to move.
#pragma once

#include <vector>

#include "core/RevBoard.h"

class CForcedLine {
  public:
    static constexpr int kPass = -1;

    // Follows the line from board with colour to move.
    CForcedLine(const CRevBoard& board, int colour);

    CRevBoard m_Board;        // the position at the end of the line
    int m_nColour;            // the side to move there
    bool m_bOver;             // the game is over there
    std::vector<int> m_Moves; // the forced moves in order, kPass for a pass

    // A value of the end position from m_nColour's side, from the side to move
    // at the start instead.
    int ForStart(int value) const { return m_nColour == m_nStartColour ? value : -value; }
    // The final disc difference for m_nColour, its discs minus the other
    // side's (empty squares count for nobody); meaningful when m_bOver.
    int FinalDiff() const;

  private:
    int m_nStartColour;
};
