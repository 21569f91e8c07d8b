// The evaluation's hot part for processors with AVX2 and BMI2 (this file is
// compiled with -mavx2 -mbmi2; CEvalKernel runs it only where the processor
// has both).
#include "eval/EvalKernel.h"
#include "eval/PatternKernel.h"

extern const CEvalKernel::STable g_EvalKernelPext;
const CEvalKernel::STable g_EvalKernelPext = {
    &PatternKernel::Indices,          &PatternKernel::Index,          &PatternKernel::WeightedSum,
    &PatternKernel::PartValues,       &PatternKernel::PatternEval,    &PatternKernel::SimpleEval,
    &PatternKernel::PaddedIndices,    &PatternKernel::ChildIndices,   &PatternKernel::PatternEvalOf,
    &PatternKernel::ChildPatternEval, &PatternKernel::SimpleEvalKeep,
};
