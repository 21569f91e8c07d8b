// CObfLine: one line of an OBF file, the text form in which endgame test
// positions are exchanged:
//   <64 cells a1 ... h8> <side to move>; F5:+18; G6:-2; ...
// The cells and the side are written in any spelling of core/BoardText.h.
// The moves with their scores are optional: a score is the final disc
// difference for the side to move after the move under best play, and OBF
// files usually give the empty squares of a game that ends early to its
// winner. A line that is blank or begins with '%' is a comment.
#pragma once

#include <string>
#include <vector>

#include "core/RevBoard.h"

class CObfLine {
  public:
    enum EKind { KIND_COMMENT, KIND_POSITION, KIND_ERROR };
    struct SScore {
        int m_nSquare;
        int m_nScore; // -64 ... 64, for the side to move
    };

    // Reads line; after KIND_ERROR m_strError says what is wrong.
    EKind Read(const std::string& line);
    // The best score the line gives; false when it gives none.
    bool BestScore(int& score) const;
    // Whether a score given with the empty squares of an early end counted
    // for the winner agrees with result, the exact disc difference counting
    // them for nobody, in a position with empties empty squares: they are the
    // same, or the game is won by the same side with a score that is even
    // (every disc and empty square counted) and larger than the result by at
    // most the empty squares.
    static bool Agrees(int given, int result, int empties);

    CRevBoard m_Board;
    int m_nColour = BLACK;
    std::vector<SScore> m_Scores;
    std::string m_strError;

  private:
    EKind Fail(const std::string& error);
};
