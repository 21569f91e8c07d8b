// CEvalKernel: the choice between the two copies of the evaluation's hot
// part (PatternKernel.h) - the portable one and the one that gathers the
// pattern squares with PEXT (BMI2, built with AVX2) - made once at start-up
// from what the processor offers. Both answer exactly the same numbers; the
// choice is only about speed. SetKind exists for the tests, which run both.
#pragma once

#include <atomic>
#include <cstdint>

class CEvalKernel {
  public:
    // An array of pattern indices kept beside a position: the 38 instances
    // in slot order, padded to whole vectors.
    static constexpr int kIndexWords = 40;

    // The entry points of one copy; see PatternKernel.h.
    struct STable {
        // The ordering-0 indices of all 38 instances; of the instance in slot.
        void (*m_pIndices)(uint64_t black, uint64_t white, int32_t* pIndex);
        int (*m_pIndex)(uint64_t black, uint64_t white, int slot);
        // The pattern sums of PatternIndex.h.
        double (*m_pWeightedSum)(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                                 const double* pWeight);
        double (*m_pPartValues)(uint64_t black, uint64_t white, const int8_t* const* ppTable,
                                const double* pWeight, double* pValue);
        // The unrounded sums of the pattern mode (stage row w of 14 columns)
        // and of the simple mode (w of 5 columns), s the side to move.
        double (*m_pPatternEval)(const int8_t* const* ppTable, const double* w, uint64_t black,
                                 uint64_t white, int s);
        double (*m_pSimpleEval)(const double* w, uint64_t black, uint64_t white, int s);
        // Indices that follow a move: the padded indices (kIndexWords) of a
        // position; those after colour c played s turning flips, from the
        // position's own; the pattern-mode sum with the indices known (and
        // the legal squares, black's and white's, where pLegal is given);
        // the two at once for a child, its indices left in pIndex.
        void (*m_pPaddedIndices)(uint64_t black, uint64_t white, int32_t* pIndex);
        void (*m_pChildIndices)(const int32_t* pParent, int32_t* pChild, int s, int c,
                                uint64_t flips);
        double (*m_pPatternEvalOf)(const int8_t* const* ppTable, const double* w, uint64_t black,
                                   uint64_t white, int s, const int32_t* pIndex,
                                   const uint64_t* pLegal);
        double (*m_pChildPatternEval)(const int8_t* const* ppTable, const double* w,
                                      const int32_t* pParent, int32_t* pIndex, int sq, int c,
                                      uint64_t flips, uint64_t black, uint64_t white, int s,
                                      const uint64_t* pLegal);
        // SimpleEval, leaving the legal squares (black's, white's) in pLegal.
        double (*m_pSimpleEvalKeep)(const double* w, uint64_t black, uint64_t white, int s,
                                    uint64_t* pLegal);
    };

    enum EKind { KIND_V2 = 0, KIND_PEXT = 1 };

    // The processor has BMI2 and AVX2 (what the PEXT copy is built for).
    static bool HasPext();
    static EKind GetKind();
    // KIND_PEXT falls back to KIND_V2 where the processor lacks it.
    static void SetKind(EKind kind);

    // The copy in use.
    static const STable& Get() { return *g_pTable.load(std::memory_order_relaxed); }

  private:
    static std::atomic<const STable*> g_pTable;
};
