// The evaluation's hot part for every x86-64-v2 processor.
#include "eval/EvalKernel.h"
#include "eval/PatternKernel.h"

// Fills a function table with this file's own compiled copy of the PatternKernel functions.
extern const CEvalKernel::STable g_EvalKernelV2;
// Entries match STable's members by position, and the extern declaration above gives this const
// external linkage.
const CEvalKernel::STable g_EvalKernelV2 = {
    &PatternKernel::Indices,          &PatternKernel::Index,          &PatternKernel::WeightedSum,
    &PatternKernel::PartValues,       &PatternKernel::PatternEval,    &PatternKernel::SimpleEval,
    &PatternKernel::PaddedIndices,    &PatternKernel::ChildIndices,   &PatternKernel::PatternEvalOf,
    &PatternKernel::ChildPatternEval, &PatternKernel::SimpleEvalKeep,
};
