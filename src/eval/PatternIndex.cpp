// The pattern indices and sums of PatternIndex.h: the copy of PatternKernel.h
// that CEvalKernel chose for this processor.
#include "eval/PatternIndex.h"

#include "eval/EvalKernel.h"

// Forwards pattern queries to the kernel table chosen for the processor; running totals turn type
// and instance into a slot: type 6 has two instances, so type 7 starts at 24 + 2 = 26.
const int g_aPatternFirstSlot[11] = {0, 4, 8, 12, 16, 20, 24, 26, 30, 34, 38};

// i must stay below the type's instance count, or the sum lands in the next type.
int PatternSlot(int t, int i) {
    return g_aPatternFirstSlot[t] + i;
}

void GetPatternIndices(uint64_t black, uint64_t white, int32_t* pIndex) {
    CEvalKernel::Get().m_pIndices(black, white, pIndex);
}

double PatternWeightedSum(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                          const double* pWeight) {
    return CEvalKernel::Get().m_pWeightedSum(black, white, ppTable, pWeight);
}

// Unlike PatternWeightedSum, this reads all ten tables, even where a weight is 0.
double PatternPartValues(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                         const double* pWeight, double* pValue) {
    return CEvalKernel::Get().m_pPartValues(black, white, ppTable, pWeight, pValue);
}

int GetPatternIndexFast(uint64_t black, uint64_t white, int t, int i) {
    return CEvalKernel::Get().m_pIndex(black, white, g_aPatternFirstSlot[t] + i);
}
