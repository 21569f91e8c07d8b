// Positions for the evaluation tests: boards drawn as text and random
// positions reached by random legal play.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/BoardText.h"
#include "core/RevBoard.h"

// 64 cells, row 1 first, column a first within a row, in the spellings of
// core/BoardText.h ('X' black, 'O' white, '-' empty). Spaces and '|' are
// ignored, so a board can be written one row per literal. Any number of discs.
inline CRevBoard MakeEvalBoard(const std::string& drawing) {
    std::string cellsText;
    for (char ch : drawing)
        if (ch != ' ' && ch != '|')
            cellsText += ch;
    int8_t cells[64] = {};
    EXPECT_TRUE(ParseCellsText(cellsText, cells)) << drawing;
    CRevBoard board;
    board.SetCells(cells);
    return board;
}

// A board with every square drawn at random (not necessarily reachable).
inline CRevBoard RandomFillBoard(std::mt19937& rng) {
    std::string drawing(64, '-');
    for (char& ch : drawing)
        ch = "-XO"[rng() % 3];
    return MakeEvalBoard(drawing);
}

// Positions of one random game from the start, with the side to move of each.
struct PlayedPosition {
    CRevBoard board;
    int side;
};

inline std::vector<PlayedPosition> RandomGame(std::mt19937& rng) {
    std::vector<PlayedPosition> out;
    CRevBoard board;
    board.Init();
    int side = BLACK;
    for (int passes = 0; passes < 2;) {
        int moves[64];
        int n = board.ListMoves(moves, side, -1, -1);
        if (n == 0) {
            passes++;
            side = 3 - side;
            continue;
        }
        passes = 0;
        out.push_back({board, side});
        board.Put(moves[rng() % n], side);
        side = 3 - side;
    }
    out.push_back({board, side});
    return out;
}
