// Fast pattern indices from the board's bitboards: the same numbers as
// CRevPartPerf2::GetIndex in ordering 0 (base-4 digits, first square most
// significant; 0 empty, 1 black, 2 white), for all 38 instances at once or
// one at a time, and the pattern sums over the value tables. The work is done
// by the copy of PatternKernel.h that suits the processor (CEvalKernel).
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
