// Perft: the number of move sequences of a given length from a position,
// counted with the board's own operations (copy, HasMove, ListMoves, Put) as
// the search uses them. A forced pass is a ply of its own; a finished game
// (neither side can move) ends its line and counts as one sequence even when
// plies remain. Used to check the move generator against known counts and to
// time it.
#pragma once

#include "core/RevBoard.h"

#include <cstdint>

// Sequences of depth plies from board with color to move; depth 0 answers 1.
uint64_t Perft(const CRevBoard& board, int color, int depth);
