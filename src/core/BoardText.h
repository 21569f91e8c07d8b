// A position written as 64 characters, a1 ... h8 row by row, and the side to
// move written as one character: the form of the command line's --board
// argument, of the positions of OBF files and of the engine's benchmark
// positions. Every common spelling is read: X, x, *, b or B a black disc, O,
// o, w or W a white one, - or . an empty square; the side X, x, *, b or B for
// black, O, o, w or W for white. The board is set through CRevBoard::SetCells.
#pragma once

#include <cstdint>
#include <string>

#include "core/RevBoard.h"

// Reads the 64 cells of text into cells (64 colours); false when text is not
// 64 of the characters above.
bool ParseCellsText(const std::string& text, int8_t* cells);

// Sets board from text: counts and move number from the discs, the empty list
// from move number 48 on. False, with board unchanged, when text is not 64
// such characters or holds fewer than four discs (no position of a game has
// fewer).
bool ParseBoardText(const std::string& text, CRevBoard& board);

// The side to move written as text: BLACK, WHITE, or EMPTY when text is not
// one of the characters above.
int ParseSideText(const std::string& text);

// A position and its side to move on one line: the 64 cells, one space and
// the side ("---...XO... X"), as the benchmark's positions are written. Sets
// board and colour; false, with both unchanged, when text is not such a line.
bool ParsePositionText(const std::string& text, CRevBoard& board, int& colour);
