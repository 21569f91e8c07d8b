// The geometry of the ten pattern types: their names, square counts, table
// sizes and the squares of every instance in both orderings. Shared by the
// engine's value tables (CRevPartPerf2) and the study statistics
// (CRevPartPerf).
//
// Ordering 0 is the order the evaluation reads; ordering 1 is the same
// squares in the order of the pattern's reflection (used when statistics are
// registered). In both, the first square is the most significant base-4
// digit of the pattern index (0 empty, 1 black, 2 white).
#pragma once

#include <cstdint>

constexpr int PATTERN_TYPES = 10;
constexpr int PATTERN_INSTANCES = 38; // 4 per type, 2 for type 6
constexpr int PATTERN_MAX_SQUARES = 10;

// The squares of every instance in ordering 0, as square names, and of
// type 0 in ordering 1 (for types 1-9 ordering 1 is ordering 0 reversed).
// Types 1-9: each instance is the one before it turned a quarter turn
// clockwise. Type 0 lists the four corner blocks row by row from the corner,
// and in ordering 1 column by column.
inline constexpr int kPatternSquareCount[PATTERN_TYPES] = {9, 10, 4, 5, 6, 7, 8, 8, 8, 8};
inline constexpr int kPatternInstanceCount[PATTERN_TYPES] = {4, 4, 4, 4, 4, 4, 2, 4, 4, 4};
inline constexpr const char* kPatternSquareText[PATTERN_TYPES][4] = {
    {"a1b1c1a2b2c2a3b3c3", "h1g1f1h2g2f2h3g3f3", "h8g8f8h7g7f7h6g6f6", "a8b8c8a7b7c7a6b6c6"},
    {"b2a1b1c1d1e1f1g1h1g2", "g2h1h2h3h4h5h6h7h8g7", "g7h8g8f8e8d8c8b8a8b7",
     "b7a8a7a6a5a4a3a2a1b2"},
    {"a4b3c2d1", "e1f2g3h4", "h5g6f7e8", "d8c7b6a5"},
    {"a5b4c3d2e1", "d1e2f3g4h5", "h4g5f6e7d8", "e8d7c6b5a4"},
    {"a6b5c4d3e2f1", "c1d2e3f4g5h6", "h3g4f5e6d7c8", "f8e7d6c5b4a3"},
    {"a7b6c5d4e3f2g1", "b1c2d3e4f5g6h7", "h2g3f4e5d6c7b8", "g8f7e6d5c4b3a2"},
    {"a1b2c3d4e5f6g7h8", "h1g2f3e4d5c6b7a8", "", ""},
    {"a2b2c2d2e2f2g2h2", "g1g2g3g4g5g6g7g8", "h7g7f7e7d7c7b7a7", "b8b7b6b5b4b3b2b1"},
    {"a3b3c3d3e3f3g3h3", "f1f2f3f4f5f6f7f8", "h6g6f6e6d6c6b6a6", "c8c7c6c5c4c3c2c1"},
    {"a4b4c4d4e4f4g4h4", "e1e2e3e4e5e6e7e8", "h5g5f5e5d5c5b5a5", "d8d7d6d5d4d3d2d1"},
};
inline constexpr const char* kCornerMirrorText[4] = {"a1a2a3b1b2b3c1c2c3", "h1h2h3g1g2g3f1f2f3",
                                                     "h8h7h6g8g7g6f8f7f6", "a8a7a6b8b7b6c8c7c6"};

// Square k (0-63) of a square-name text.
constexpr int PatternSquareAt(const char* text, int k) {
    return (text[2 * k + 1] - '1') * 8 + (text[2 * k] - 'a');
}

// Number of squares of type t (4 ... 10).
int PatternSquareCount(int t);
// 4^squares.
int PatternTableSize(int t);
// 4 instances, 2 for type 6.
int PatternInstanceCount(int t);
// The name the program shows ("隅 3x3", "辺", ...), UTF-8.
const char* PatternName(int t);
// The squares (0-63) of instance i in ordering o (0 or 1), PatternSquareCount(t) of them.
const int8_t* PatternSquares(int t, int i, int o);
