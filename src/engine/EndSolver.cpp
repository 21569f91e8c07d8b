// The solver's shell: the table, the counters and the choice of the copy of
// the search; the search is in EndSearchKernel.h.
#include "engine/EndSolver.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "core/CpuKind.h"
#include "core/RevBoard.h"
#include "engine/RevEngine.h"
#include "engine/SearchBits.h"
#include "eval/EvalKernel.h"
#include "eval/PatternShape.h"
#include "eval/RevEval.h"

namespace {

std::atomic<int> g_Kernel{CEndSolver::HasAvx2() ? CEndSolver::KERNEL_AVX2 : CEndSolver::KERNEL_V2};

} // namespace

bool EndSolverPoll(CRevEngine& engine) {
    return engine.PollAbort();
}

int EndSolverEval(CRevEngine& engine, uint64_t own, uint64_t opp) {
    // Own as black, to move: the evaluation is from black's side.
    return CRevEval::EvalPatternBits(*engine.m_pOrderPerf, own, opp, BLACK);
}

static_assert(kEndIndexWords == CEvalKernel::kIndexWords, "the solver's index arrays fit");

void EndSolverIndices(uint64_t own, uint64_t opp, int32_t* pIndex) {
    CEvalKernel::Get().m_pPaddedIndices(own, opp, pIndex);
}

void EndSolverMoveIndices(const int32_t* pParent, int32_t* pChild, int sq, uint64_t flips) {
    CEvalKernel::Get().m_pChildIndices(pParent, pChild, sq, BLACK, flips);
}

int EndSolverReplyEval(CRevEngine& engine, const int32_t* pParent, int sq, uint64_t flips,
                       uint64_t own, uint64_t opp) {
    if (!own)
        return -kWinScore;
    if (!opp)
        return kWinScore;
    const CRevPerfSet2& perf = *engine.m_pOrderPerf;
    const int8_t* tables[PATTERN_TYPES];
    CRevEval::PatternTables(perf, tables);
    alignas(32) int32_t index[CEvalKernel::kIndexWords];
    const double t = CEvalKernel::Get().m_pChildPatternEval(
        tables, perf.StageWeights(__builtin_popcountll(own | opp) - 3), pParent, index, sq, WHITE,
        flips, own, opp, BLACK, nullptr);
    return CRevEval::RoundHalfAway(t);
}

bool CEndSolver::HasAvx2() {
    return CpuHasAvx2Bmi2();
}

CEndSolver::EKernel CEndSolver::GetKernel() {
    return static_cast<EKernel>(g_Kernel.load());
}

void CEndSolver::SetKernel(EKernel kernel) {
    g_Kernel = kernel == KERNEL_AVX2 && HasAvx2() ? KERNEL_AVX2 : KERNEL_V2;
}

void CEndSolver::SFree::operator()(SEndBucket* p) const {
    if (m_nBytes)
        munmap(p, m_nBytes); // the solver's own fallback buckets are not mapped
}

CEndSolver::CEndSolver(int tableBits) : m_nTableBits(tableBits) {}
CEndSolver::~CEndSolver() = default;

void CEndSolver::Allocate() {
    if (m_pTable)
        return;
    // The near table: a few hundred kilobytes, allocated once.
    m_pNear.reset(new (std::nothrow) SEndBucket[size_t{1} << kNearBits]());
    if (m_pNear) {
        m_State.m_pNear = m_pNear.get();
        m_State.m_nNearMask = (uint64_t{1} << kNearBits) - 1;
    } else {
        std::memset(static_cast<void*>(m_Fallback), 0, sizeof(m_Fallback));
        m_State.m_pNear = m_Fallback;
        m_State.m_nNearMask = kFallbackBuckets - 1;
    }
    // Fresh pages are zero (every entry free) and are only touched as the
    // search reaches them; large pages where the system offers them, since
    // the table is read at random. Short of memory, a smaller table: a solve
    // is slower with it, but never fails for want of one.
    for (int bits = m_nTableBits; bits >= kFallbackBits; bits--) {
        const size_t buckets = size_t{1} << bits;
        const size_t bytes = buckets * sizeof(SEndBucket);
        void* memory =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            continue;
        madvise(memory, bytes, MADV_HUGEPAGE);
        m_pTable =
            std::unique_ptr<SEndBucket, SFree>(static_cast<SEndBucket*>(memory), SFree{bytes});
        m_State.m_nDate = 1;
        m_State.m_nEntries = 0;
        m_State.m_pTable = m_pTable.get();
        m_State.m_nMask = m_nFullMask = buckets - 1;
        return;
    }
    // Not even that: the buckets inside the solver itself.
    std::memset(static_cast<void*>(m_Fallback), 0, sizeof(m_Fallback));
    m_pTable = std::unique_ptr<SEndBucket, SFree>(m_Fallback, SFree{0});
    m_State.m_nDate = 1;
    m_State.m_nEntries = 0;
    m_State.m_pTable = m_Fallback;
    m_State.m_nMask = m_nFullMask = kFallbackBuckets - 1;
}

void CEndSolver::Prepare() {
    if (m_bUsed)
        return; // a table in use has its pages, and its entries stay
    Allocate();
    // Fresh pages read as zero, an entry of date 0 counts as free: writing
    // the zeros the memory holds already changes nothing but makes the
    // system provide the pages.
    std::memset(static_cast<void*>(m_State.m_pTable), 0, (m_nFullMask + 1) * sizeof(SEndBucket));
}

void CEndSolver::Begin(uint64_t own, uint64_t opp) {
    Allocate();
    if (!m_bUsed) {
        // The part of the table a solve uses grows with its size: a small
        // solve runs faster in a part that stays in the processor's caches,
        // a large one needs the whole table.
        const int empties = 64 - __builtin_popcountll(own | opp);
        const int bits = std::clamp(empties - 5, kSmallestPartBits, 62);
        m_State.m_nMask = std::min(m_nFullMask, (uint64_t{1} << bits) - 1);
    }
    m_bUsed = true;
}

void CEndSolver::Clear() {
    if (!m_pTable || !m_bUsed)
        return;
    m_bUsed = false;
    m_State.m_nEntries = 0;
    if (++m_State.m_nDate == 0) {
        std::memset(static_cast<void*>(m_State.m_pTable), 0,
                    (m_nFullMask + 1) * sizeof(SEndBucket));
        std::memset(static_cast<void*>(m_State.m_pNear), 0,
                    (m_State.m_nNearMask + 1) * sizeof(SEndBucket));
        m_State.m_nDate = 1;
    }
}

int64_t CEndSolver::CountEntries() const {
    if (!m_pTable)
        return 0;
    int64_t n = 0;
    for (uint64_t i = 0; i <= m_nFullMask; i++)
        for (const SEndEntry& e : m_State.m_pTable[i].m_Entry)
            n += e.m_cDate == m_State.m_nDate;
    return n;
}

int CEndSolver::GetTableBuckets() const {
    return m_pTable ? static_cast<int>(m_nFullMask + 1) : 0;
}

int CEndSolver::GetFillRate() const {
    if (!m_pTable)
        return 0;
    return static_cast<int>(m_State.m_nEntries * 100 /
                            (2 * static_cast<int64_t>(m_State.m_nMask + 1)));
}

int64_t CEndSolver::TakeLeaves() {
    const int64_t n = m_State.m_nLeaves;
    m_State.m_nLeaves = 0;
    return n;
}

int64_t CEndSolver::TakeNodes() {
    const int64_t n = m_State.m_nNodes;
    m_State.m_nNodes = 0;
    return n;
}

int CEndSolver::Search(CRevEngine& engine, uint64_t own, uint64_t opp, int alpha, int beta) {
    Begin(own, opp);
    m_State.m_pEngine = &engine;
    return GetKernel() == KERNEL_AVX2 ? EndSearchAvx2::Search(m_State, own, opp, alpha, beta)
                                      : EndSearchV2::Search(m_State, own, opp, alpha, beta);
}

int CEndSolver::Test(CRevEngine& engine, uint64_t own, uint64_t opp, int alpha) {
    Begin(own, opp);
    m_State.m_pEngine = &engine;
    return GetKernel() == KERNEL_AVX2 ? EndSearchAvx2::Test(m_State, own, opp, alpha)
                                      : EndSearchV2::Test(m_State, own, opp, alpha);
}

int CEndSolver::OrderedMoves(CRevEngine& engine, uint64_t own, uint64_t opp, int* squares) {
    Begin(own, opp);
    m_State.m_pEngine = &engine;
    return GetKernel() == KERNEL_AVX2 ? EndSearchAvx2::OrderedMoves(m_State, own, opp, squares)
                                      : EndSearchV2::OrderedMoves(m_State, own, opp, squares);
}

int CEndSolver::PerfectMove(CRevEngine& engine, uint64_t own, uint64_t opp) {
    Begin(own, opp);
    m_State.m_pEngine = &engine;
    return GetKernel() == KERNEL_AVX2 ? EndSearchAvx2::PerfectMove(m_State, own, opp)
                                      : EndSearchV2::PerfectMove(m_State, own, opp);
}

bool CEndSolver::Lookup(uint64_t own, uint64_t opp, int& lower, int& upper, int& move) const {
    if (!m_bUsed)
        return false;
    return GetKernel() == KERNEL_AVX2
               ? EndSearchAvx2::Lookup(m_State, own, opp, &lower, &upper, &move)
               : EndSearchV2::Lookup(m_State, own, opp, &lower, &upper, &move);
}

void CEndSolver::Record(uint64_t own, uint64_t opp, int alpha, int beta, int score, int move) {
    Begin(own, opp);
    if (GetKernel() == KERNEL_AVX2)
        EndSearchAvx2::Record(m_State, own, opp, alpha, beta, score, move);
    else
        EndSearchV2::Record(m_State, own, opp, alpha, beta, score, move);
}

uint64_t CEndSolver::StableDiscs(uint64_t own, uint64_t opp) {
    return EndSearchV2::Stable(own, opp);
}
