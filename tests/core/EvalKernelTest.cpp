// The two copies of the evaluation's hot part (PatternKernel.h): the portable
// one and the PEXT one must answer the same indices and the same doubles, to
// the last bit, on every position; indices that follow a move must equal
// those worked out afresh; and the search's bitboard entry points must answer
// what the board entry points answer.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "EvalTestBoards.h"
#include "core/BitKernel.h"
#include "eval/EvalKernel.h"
#include "eval/PatternShape.h"
#include "eval/RevEval.h"
#include "eval/RevPartPerf2.h"
#include "eval/RevPerfSet2.h"
#include "eval/StageWeight.h"

namespace {

constexpr int kWords = CEvalKernel::kIndexWords;

// Restores the kernel chosen at start-up.
class EvalKernelTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ApplyWeightFloors();
        s_pPerf = new CRevPerfSet2;
        ASSERT_TRUE(s_pPerf->LoadFile(std::string(PELMORA_SOURCE_DIR) + "/data/perf.dat"));
    }
    static void TearDownTestSuite() {
        delete s_pPerf;
        s_pPerf = nullptr;
    }
    void SetUp() override { m_Kind = CEvalKernel::GetKind(); }
    void TearDown() override { CEvalKernel::SetKind(m_Kind); }

    // Random positions: reachable ones with their side to move (every ply
    // of a few random games) and random fillings, either side to move.
    static std::vector<PlayedPosition> Positions(unsigned seed) {
        std::mt19937 rng(seed);
        std::vector<PlayedPosition> out;
        for (int g = 0; g < 40; g++)
            for (const PlayedPosition& p : RandomGame(rng))
                out.push_back(p);
        for (int n = 0; n < 400; n++)
            out.push_back({RandomFillBoard(rng), 1 + static_cast<int>(rng() % 2)});
        return out;
    }

    static const int8_t* const* Tables() {
        static const int8_t* tables[PATTERN_TYPES];
        for (int t = 0; t < PATTERN_TYPES; t++)
            tables[t] = s_pPerf->m_aPart[t].m_pValue.get();
        return tables;
    }

    static CRevPerfSet2* s_pPerf;
    CEvalKernel::EKind m_Kind = CEvalKernel::KIND_V2;
};

CRevPerfSet2* EvalKernelTest::s_pPerf = nullptr;

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything a copy answers for one position.
struct SAnswers {
    int32_t aIndex[kWords];
    int aOne[PATTERN_INSTANCES];
    double dWeighted, dParts, aPart[PATTERN_TYPES], dPattern, dSimple;
};

SAnswers AnswersOf(const CEvalKernel::STable& k, const CRevBoard& board, int side,
                   const int8_t* const* tables) {
    SAnswers a;
    const uint64_t b = board.m_bbBlack, w = board.m_bbWhite;
    const double* stage = g_aStageWeight[StageRow(board.m_nMoveNo)].data();
    const double* simple = g_aSimpleWeight[StageRow(board.m_nMoveNo)].data();
    k.m_pPaddedIndices(b, w, a.aIndex);
    for (int slot = 0; slot < PATTERN_INSTANCES; slot++)
        a.aOne[slot] = k.m_pIndex(b, w, slot);
    a.dWeighted = k.m_pWeightedSum(b, w, tables, stage + 4);
    a.dParts = k.m_pPartValues(b, w, tables, stage + 4, a.aPart);
    a.dPattern = k.m_pPatternEval(tables, stage, b, w, side);
    a.dSimple = k.m_pSimpleEval(simple, b, w, side);
    return a;
}

TEST_F(EvalKernelTest, PextCopyAnswersExactlyAsThePortableOne) {
    if (!CEvalKernel::HasPext())
        GTEST_SKIP() << "this processor lacks BMI2 or AVX2";
    CEvalKernel::SetKind(CEvalKernel::KIND_V2);
    const CEvalKernel::STable& portable = CEvalKernel::Get();
    CEvalKernel::SetKind(CEvalKernel::KIND_PEXT);
    ASSERT_EQ(CEvalKernel::GetKind(), CEvalKernel::KIND_PEXT);
    const CEvalKernel::STable& pext = CEvalKernel::Get();
    ASSERT_NE(&portable, &pext);

    CRevPartPerf2 parts[PATTERN_TYPES];
    for (int t = 0; t < PATTERN_TYPES; t++)
        parts[t].Init(t);
    for (const PlayedPosition& p : Positions(5)) {
        const SAnswers x = AnswersOf(portable, p.board, p.side, Tables());
        const SAnswers y = AnswersOf(pext, p.board, p.side, Tables());
        for (int t = 0, slot = 0; t < PATTERN_TYPES; t++)
            for (int i = 0; i < kPatternInstanceCount[t]; i++, slot++) {
                const int plain = parts[t].GetIndex(p.board, i, 0);
                ASSERT_EQ(x.aIndex[slot], plain) << "type " << t << " instance " << i;
                ASSERT_EQ(y.aIndex[slot], plain) << "type " << t << " instance " << i;
                ASSERT_EQ(x.aOne[slot], plain);
                ASSERT_EQ(y.aOne[slot], plain);
            }
        EXPECT_EQ(x.aIndex[38] | x.aIndex[39] | y.aIndex[38] | y.aIndex[39], 0);
        ASSERT_TRUE(SameBits(x.dWeighted, y.dWeighted)) << x.dWeighted << " " << y.dWeighted;
        ASSERT_TRUE(SameBits(x.dParts, y.dParts));
        for (int t = 0; t < PATTERN_TYPES; t++)
            ASSERT_TRUE(SameBits(x.aPart[t], y.aPart[t])) << "type " << t;
        ASSERT_TRUE(SameBits(x.dPattern, y.dPattern)) << x.dPattern << " " << y.dPattern;
        ASSERT_TRUE(SameBits(x.dSimple, y.dSimple)) << x.dSimple << " " << y.dSimple;
    }
}

// In both copies: the indices after every legal move of every position,
// derived from the position's own, equal the child's worked out afresh; the
// sums from them (with the legal squares handed over or not) equal the sums
// worked out afresh; and the evaluation from them equals the evaluation of
// the child's board.
TEST_F(EvalKernelTest, IndicesFollowEveryMove) {
    for (CEvalKernel::EKind kind : {CEvalKernel::KIND_V2, CEvalKernel::KIND_PEXT}) {
        if (kind == CEvalKernel::KIND_PEXT && !CEvalKernel::HasPext())
            continue;
        CEvalKernel::SetKind(kind);
        const CEvalKernel::STable& k = CEvalKernel::Get();
        int checked = 0;
        for (const PlayedPosition& p : Positions(9)) {
            alignas(32) int32_t parent[kWords];
            k.m_pPaddedIndices(p.board.m_bbBlack, p.board.m_bbWhite, parent);
            const uint64_t own = p.board.Bits(p.side), opp = p.board.Bits(3 - p.side);
            for (uint64_t legal = BitKernel::Moves(own, opp); legal; legal &= legal - 1) {
                const int s = BitKernel::LowBit(legal);
                CRevBoard child = p.board;
                child.Put(s, p.side);
                const uint64_t flips = BitKernel::Flips(s, own, opp);
                alignas(32) int32_t derived[kWords], fresh[kWords];
                k.m_pChildIndices(parent, derived, s, p.side, flips);
                k.m_pPaddedIndices(child.m_bbBlack, child.m_bbWhite, fresh);
                for (int w = 0; w < kWords; w++)
                    ASSERT_EQ(derived[w], fresh[w]) << "kind " << kind << " slot " << w;
                const int next = 3 - p.side;
                // The pattern sum of the child from the node's indices, with
                // the legal squares the simple sum left behind, and without.
                const double* stage = g_aStageWeight[StageRow(child.m_nMoveNo)].data();
                const double* simple = g_aSimpleWeight[StageRow(child.m_nMoveNo)].data();
                uint64_t found[2] = {~0ULL, ~0ULL};
                ASSERT_TRUE(SameBits(
                    k.m_pSimpleEvalKeep(simple, child.m_bbBlack, child.m_bbWhite, next, found),
                    k.m_pSimpleEval(simple, child.m_bbBlack, child.m_bbWhite, next)));
                ASSERT_EQ(found[0], child.LegalMask(BLACK));
                ASSERT_EQ(found[1], child.LegalMask(WHITE));
                const double afresh =
                    k.m_pPatternEval(Tables(), stage, child.m_bbBlack, child.m_bbWhite, next);
                for (const uint64_t* pLegal :
                     {static_cast<const uint64_t*>(found), static_cast<const uint64_t*>(nullptr)}) {
                    alignas(32) int32_t left[kWords];
                    ASSERT_TRUE(SameBits(k.m_pChildPatternEval(Tables(), stage, parent, left, s,
                                                               p.side, flips, child.m_bbBlack,
                                                               child.m_bbWhite, next, pLegal),
                                         afresh));
                    ASSERT_EQ(std::memcmp(left, fresh, sizeof fresh), 0);
                }
                ASSERT_EQ(CRevEval::EvaluateOf(*s_pPerf, child.m_bbBlack, child.m_bbWhite, next,
                                               false, derived),
                          CRevEval::Evaluate(*s_pPerf, child, next, false, false, false));
                checked++;
            }
        }
        EXPECT_GT(checked, 5000);
    }
}

// The bitboard entry points of the search against the board ones, in every
// mode, in both copies (the side to move counts for the corner access).
TEST_F(EvalKernelTest, BitboardEntryPointsAnswerAsTheBoardOnes) {
    for (CEvalKernel::EKind kind : {CEvalKernel::KIND_V2, CEvalKernel::KIND_PEXT}) {
        if (kind == CEvalKernel::KIND_PEXT && !CEvalKernel::HasPext())
            continue;
        CEvalKernel::SetKind(kind);
        for (const PlayedPosition& p : Positions(13)) {
            const uint64_t b = p.board.m_bbBlack, w = p.board.m_bbWhite;
            for (int s : {BLACK, WHITE}) {
                ASSERT_EQ(CRevEval::EvalPatternBits(*s_pPerf, b, w, s),
                          CRevEval::EvalPattern(*s_pPerf, p.board, s));
                ASSERT_EQ(CRevEval::EvalSimpleBits(b, w, s), CRevEval::EvalSimple(p.board, s));
                for (int mode = 0; mode < 3; mode++)
                    ASSERT_EQ(
                        CRevEval::EvaluateBits(*s_pPerf, b, w, s, mode == 1, mode == 2, false),
                        CRevEval::Evaluate(*s_pPerf, p.board, s, mode == 1, mode == 2, false));
            }
        }
    }
}

} // namespace
