// Fast pattern indices from the board's bitboards: the same numbers as
// CRevPartPerf2::GetIndex in ordering 0 (base-4 digits, first square most
// significant; 0 empty, 1 black, 2 white), built for all 38 instances with a
// few shifts, masks and multiplications per line of squares instead of one
// cell read per square.
//
// Every instance is cut into straight segments (a row piece, a column piece,
// a diagonal, a single square). A segment's discs of one colour are gathered
// into one byte, bit p = file (or rank) p, by a multiplication that cannot
// carry because the segment's squares sit on distinct bit positions; a
// 256-entry table then spreads the byte into base-4 digits in the segment's
// reading direction. A 3x3 corner block is gathered into 9 bits (three rows
// of three) and spread by a 512-entry table. All of it is unrolled at compile
// time from the square lists of PatternShape.h.
#pragma once

#include <cstdint>

#include "core/RevBoard.h"

// Index of instance i of type t in the 38-slot arrays: types in order,
// instances in order within a type.
int PatternSlot(int t, int i);
// First slot of type t; the type's instances follow it.
extern const int g_aPatternFirstSlot[11];

// Ordering-0 indices of all 38 instances.
void GetPatternIndices(uint64_t black, uint64_t white, int32_t* pIndex);
// Ordering-0 index of instance i of type t.
int GetPatternIndexFast(uint64_t black, uint64_t white, int t, int i);

// The pattern sums over the value tables ppTable[0..9] (one per type), each
// part value being the instances' value x 5 / 126 added in instance order:
// the sum of weight x part value over the types whose weight is > 0, and the
// same over all types storing the part values into pValue[0..9].
double PatternWeightedSum(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                          const double* pWeight);
double PatternPartValues(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                         const double* pWeight, double* pValue);
