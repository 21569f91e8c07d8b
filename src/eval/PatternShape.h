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
constexpr int PATTERN_INSTANCES = 38;   // 4 per type, 2 for type 6
constexpr int PATTERN_MAX_SQUARES = 10;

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
