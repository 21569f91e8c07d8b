// A position written as 64 characters, a1 ... h8 row by row, and the side to
// move written as one character: the form of the command line's --board
// argument and of the positions of OBF files. Every common spelling is read:
// X, x, *, b or B a black disc, O, o, w or W a white one, - or . an empty
// square; the side X, x, *, b or B for black, O, o, w or W for white.
#pragma once

#include <string>

#include "core/RevBoard.h"

// Sets board from text: counts and move number from the discs, the empty list
// from move number 48 on. False, with board unspecified, when text is not 64
// such characters or holds fewer than four discs (no position of a game has
// fewer).
bool ParseBoardText(const std::string& text, CRevBoard& board);

// The side to move written as text: BLACK, WHITE, or EMPTY when text is not
// one of the characters above.
int ParseSideText(const std::string& text);
