// Positions for the evaluation tests: boards drawn as text and random
// positions reached by random legal play.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/RevBoard.h"

// 64 characters, row 1 first, column a first within a row: 'X' black,
// 'O' white, anything else empty. Spaces and '|' are ignored, so a board
// can be written one row per literal.
inline CRevBoard MakeEvalBoard(const std::string& drawing) {
    CRevBoard board;
    board.Init();
    int s = 0, black = 0, white = 0;
    for (char ch : drawing) {
        if (ch == ' ' || ch == '|')
            continue;
        int c = ch == 'X' ? BLACK : ch == 'O' ? WHITE : EMPTY;
        board.m_cCell[s++] = static_cast<int8_t>(c);
        black += c == BLACK;
        white += c == WHITE;
    }
    board.m_nBlack = black;
    board.m_nWhite = white;
    board.m_nMoveNo = black + white - 3;
    board.m_bEmptyList = 0;
    board.SyncBits();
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
