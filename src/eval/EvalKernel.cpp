#include "eval/EvalKernel.h"

#include "core/CpuKind.h"

// The two copies (EvalKernelV2.cpp, EvalKernelPext.cpp).
extern const CEvalKernel::STable g_EvalKernelV2;
extern const CEvalKernel::STable g_EvalKernelPext;

// The portable copy from the first instruction on (constant initialisation),
// the faster one as soon as the start-up reaches this file.
std::atomic<const CEvalKernel::STable*> CEvalKernel::g_pTable{&g_EvalKernelV2};

namespace {
[[maybe_unused]] const bool g_bChosen = (CEvalKernel::SetKind(CEvalKernel::KIND_PEXT), true);
}

bool CEvalKernel::HasPext() {
    return CpuHasAvx2Bmi2();
}

CEvalKernel::EKind CEvalKernel::GetKind() {
    return &Get() == &g_EvalKernelPext ? KIND_PEXT : KIND_V2;
}

void CEvalKernel::SetKind(EKind kind) {
    g_pTable = kind == KIND_PEXT && HasPext() ? &g_EvalKernelPext : &g_EvalKernelV2;
}
