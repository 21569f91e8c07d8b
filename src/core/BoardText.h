// A position written as 64 characters, a1 ... h8 row by row: X, x or * a black
// disc, O or o a white one, - or . an empty square. The form of the command
// line's --board argument.
#pragma once

#include <string>

#include "core/RevBoard.h"

// Sets board from text: counts and move number from the discs, the empty list
// from move number 48 on. False, with board unspecified, when text is not 64
// such characters or holds fewer than four discs (no position of a game has
// fewer).
bool ParseBoardText(const std::string& text, CRevBoard& board);
