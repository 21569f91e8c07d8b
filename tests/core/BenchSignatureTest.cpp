// The bench signature: the node count of a fixed subset of the bench must
// equal the figure committed in tests/bench_signature.txt, so that any change
// of the search's behaviour shows (and is committed on purpose) while a pure
// speed-up leaves it alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/RevBench.h"
#include "engine/RevEngine.h"

namespace {

long long ExpectedSignature() {
    std::ifstream in(std::string(PELMORA_SOURCE_DIR) + "/tests/bench_signature.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        long long value = 0;
        if (words >> key >> value && key == "signature")
            return value;
    }
    return -1;
}

TEST(BenchSignatureTest, SubsetCountMatchesTheCommittedFigure) {
    const long long expected = ExpectedSignature();
    ASSERT_GT(expected, 0) << "tests/bench_signature.txt has no signature line";
    CRevEngine engine;
    EXPECT_EQ(CRevBench::Signature(engine), expected)
        << "the search's node counts changed; if that is meant, put the figure of "
           "`pelmora-cli bench signature` into tests/bench_signature.txt";
}

// Every bench position is readable, has at least three legal moves, and the
// exact solves span 14 to 22 empty squares.
TEST(BenchSignatureTest, PositionSetIsWellFormed) {
    int mid = 0, minEmpty = 64, maxEmpty = 0;
    for (const SBenchPosition& position : CRevBench::Positions()) {
        CRevBoard board;
        int colour = 0;
        ASSERT_TRUE(CRevBench::ParseBoard(position.m_pText, board, colour)) << position.m_pText;
        EXPECT_GE(board.CountMoves(colour), 3) << position.m_pText;
        const int empties = 61 - board.m_nMoveNo;
        if (position.m_bExact) {
            minEmpty = std::min(minEmpty, empties);
            maxEmpty = std::max(maxEmpty, empties);
        } else {
            mid++;
            EXPECT_LT(board.m_nMoveNo, CRevEngine::GetLevel(CRevBench::kLevel).m_nWinLoss);
        }
    }
    EXPECT_GE(mid, 6);
    EXPECT_EQ(minEmpty, 14);
    EXPECT_EQ(maxEmpty, 22);
}

} // namespace
