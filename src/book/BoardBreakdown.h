// CBoardBreakdown: everything the "盤面評価値" window shows for a position -
// the pattern-mode terms of the evaluation for the colour to move, their
// total, and what the opening book knows about the game's move line, its
// children turned from the book's orientation into the game's. The window
// only displays the text; building it needs neither Qt nor the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "eval/BoardEvalText.h"

class CBook;
class CRevPerfSet2;

class CBoardBreakdown {
  public:
    // The book's cell for line (the game's moves, ended by 0xFF) and its
    // children in stored order; nothing when no move was played or the book
    // has no such line.
    static std::optional<BookCellInfo> BookInfo(const CBook& book, const uint8_t* line);
    // The window's text for board with color to move, evaluated with perf,
    // and the book's knowledge of line.
    static std::string Text(const CRevPerfSet2& perf, const CBook& book, const CRevBoard& board,
                            int color, const uint8_t* line);
};
