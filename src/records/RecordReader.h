// CRecordReader: reads a game record in the forms players paste and open, and
// checks it move by move against the rules from the starting position. It
// owns the moves read and, after a failure, the reason in Japanese.
//
// Two kinds of text are read:
// - a transcript: squares a1-h8 in either case, run together ("F5d6C3",
//   "f5d6c3") or separated by blanks, line ends, commas or single dashes,
//   with move numbers in between ("1. f5 d6 2. c3", "1.f5 2.d6"); "PA",
//   "PS", "PASS" and "--" are passes. The case of a letter is not read as a
//   colour: the side to move follows the rules, and a side without a legal
//   move passes by itself, so an explicit pass is needed nowhere.
// - a GGF game "(;GM[Othello]...BO[8 ...]B[F5]W[D6/-1.2/3]B[PA]...;)": the
//   board BO must be the starting position with black to move; each move may
//   carry "/value/time" after the square (the time is kept, the value
//   skipped); the other properties are kept as written, for the caller.
//
// Reading stops at the end of the game (the board full or neither side able
// to move): what follows is not looked at. Text that holds no move at all
// is refused unless it is blank.
#pragma once

#include <string>
#include <vector>

#include "core/RevBoard.h"

class CRecordReader {
  public:
    enum EError {
        ERR_NONE = 0,
        ERR_NOT_A_MOVE,   // the text at the move is not a square or a pass
        ERR_OCCUPIED,     // the square already holds a disc
        ERR_NO_FLIP,      // the square turns no disc of the other side
        ERR_CANNOT_PASS,  // a pass while the side to move has a legal move
        ERR_WRONG_COLOUR, // a GGF move of the side that is not to move
        ERR_NO_MOVES,     // text, but not one move in it
        ERR_GGF_START,    // a GGF game that does not begin at the starting position
        ERR_GGF_FORM,     // a GGF game that is cut off or not made of properties
    };

    struct Move {
        int m_nSquare;          // 0-63
        int m_nColour;          // BLACK or WHITE
        double m_dSeconds = -1; // thinking time a GGF move carries, seconds; -1 none
    };
    struct Property {
        std::string m_strName;  // "PB"
        std::string m_strValue; // the bytes between the brackets, escapes undone
    };

    // Reads text. True when it is a game (possibly empty) from the starting
    // position; false with the error members set otherwise.
    bool Read(const std::string& text);
    // Reads the one GGF game that begins with "(;" at text[begin]; GetEnd
    // then tells where it ended, even when its moves were refused (a game
    // cut off or out of shape has no end: GetEnd answers 0).
    bool ReadGgfGame(const std::string& text, size_t begin);
    size_t GetEnd() const { return m_nEnd; }

    // The moves read, passes left out (they follow from the rules).
    const std::vector<Move>& GetMoves() const { return m_Moves; }
    // The side to move after the moves, as the document keeps it: at the end
    // of the game the side that did not make the last move, unless that side
    // only passed on.
    int GetTurn() const { return m_nTurn; }
    // The value of the first property called name, "" when there is none.
    std::string GetProperty(const std::string& name) const;
    // True when the last move left the other side without a legal move and
    // the text did not write its pass: GetTurn has passed for it. A reader
    // that keeps passes as moves (a GGF game) sees the other side to move.
    bool IsPassDue() const { return m_bPassDue; }

    EError GetError() const { return m_nError; }
    // The number of the move at fault (the number the disc would have had),
    // 0 when the error is not about one move.
    int GetErrorMoveNo() const { return m_nErrorMoveNo; }
    // The move at fault as it stands in the text, or the square name in upper
    // case ("F4"); bytes that are not UTF-8 are shown as \xNN.
    const std::string& GetErrorMove() const { return m_strErrorMove; }
    // One Japanese sentence on what is wrong, naming the move.
    std::string GetErrorText() const;

  private:
    CRevBoard m_Board;
    int m_nTurn = BLACK;
    bool m_bPassDue = false; // the other side was passed by the rules; its explicit pass is welcome
    bool m_bOver = false;
    std::vector<Move> m_Moves;
    std::vector<Property> m_Properties;
    size_t m_nEnd = 0;
    EError m_nError = ERR_NONE;
    int m_nErrorMoveNo = 0;
    int m_nErrorColour = 0;
    std::string m_strErrorMove;

    void Start();
    bool Fail(EError error, const std::string& move, int colour);
    // One move of the side to move (colour 0) or of the colour a GGF names.
    bool PlaySquare(int square, int colour);
    bool PlayPass(const std::string& written, int colour);
    bool ReadTranscript(const std::string& text);
    bool ReadGgf(const std::string& text, size_t begin);
};
