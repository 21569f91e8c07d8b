// CValuedPositions: positions whose every legal move carries a value found by
// another program's search, the yardstick's measure of move choices (see
// Yardstick.h). One position a line, words separated by spaces:
//
//   <64 cells a1 ... h8> <side to move> <move number> <move:value> ...
//
// the cells and the side as core/BoardText.h reads them (X black, O white,
// - empty), the move number the discs on the board minus 3 (it must agree
// with the board), then the legal moves as "f5:-12" (either case), best
// first: the value is the final disc difference the side to move may expect
// after that move. The loss of a move is the best value minus its value.
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <string>
#include <vector>

#include "core/RevBoard.h"

struct SValuedMove {
    int m_nSquare = -1;
    int m_nValue = 0;
};

struct SValuedPosition {
    CRevBoard m_Board{};
    int m_nColour = BLACK;
    int m_nMoveNo = 0;                // discs on the board minus 3
    int m_nLine = 0;                  // line in its file, from 1
    std::vector<SValuedMove> m_Moves; // as listed, best first

    int BestValue() const { return m_Moves.empty() ? 0 : m_Moves.front().m_nValue; }
    // The best value minus the value of square; -1 when square is not listed.
    int LossOf(int square) const;
};

class CValuedPositions {
  public:
    // Values beyond the largest disc difference are not values.
    static constexpr int kMaxValue = 64;

    // Reads one line. false, with what is wrong in error (and out unchanged),
    // when it is not a position as above: wrong cells or side, a move number
    // that disagrees with the board, a move that is not a square, not legal
    // or listed twice, a value that is not a whole number within +-64,
    // values not best first, or no move at all.
    static bool ParseLine(const std::string& line, SValuedPosition& out, std::string& error);

    // Reads every line of text; name is what a problem calls the source. A
    // line that is not a position is skipped, with "name:line: why" added to
    // m_Problems.
    void ReadText(const std::string& text, const std::string& name);
    // ReadText of a whole file. false, with the reason in error, when the file
    // cannot be read or holds no position.
    bool Read(const std::string& path, std::string& error);

    std::vector<SValuedPosition> m_Positions;
    std::vector<std::string> m_Problems;
};
