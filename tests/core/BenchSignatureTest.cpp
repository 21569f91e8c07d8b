// The bench signature: the node count of a fixed subset of the bench must
// equal the figure committed in tests/bench_signature.txt, so that any change
// of the search's behaviour shows (and is committed on purpose) while a pure
// speed-up leaves it alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/BoardText.h"
#include "engine/RevBench.h"
#include "engine/RevEngine.h"

namespace {

long long ExpectedFigure(const std::string& name) {
    std::ifstream in(std::string(PELMORA_SOURCE_DIR) + "/tests/bench_signature.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        long long value = 0;
        if (words >> key >> value && key == name)
            return value;
    }
    return -1;
}

TEST(BenchSignatureTest, SubsetCountMatchesTheCommittedFigure) {
    const long long expected = ExpectedFigure("signature");
    ASSERT_GT(expected, 0) << "tests/bench_signature.txt has no signature line";
    CRevEngine engine;
    EXPECT_EQ(CRevBench::Signature(engine), expected)
        << "the search's node counts changed; if that is meant, put the figure of "
           "`pelmora-cli bench signature` into tests/bench_signature.txt";
}

// The whole midgame set with the pattern values of data/perf.dat: every
// evaluation value takes part, so a change of any of them shows too.
TEST(BenchSignatureTest, MidSetCountMatchesTheCommittedFigure) {
    const long long expected = ExpectedFigure("mid");
    ASSERT_GT(expected, 0) << "tests/bench_signature.txt has no mid line";
    CRevEngine engine;
    EXPECT_EQ(CRevBench::MidSignature(engine), expected)
        << "the search's node counts changed; if that is meant, put the midgame figure of "
           "`pelmora-cli bench mid` into tests/bench_signature.txt";
}

// Every bench position is readable, has at least three legal moves, and the
// exact solves span 14 to 22 empty squares.
TEST(BenchSignatureTest, PositionSetIsWellFormed) {
    int mid = 0, minEmpty = 64, maxEmpty = 0;
    for (const SBenchPosition& position : CRevBench::Positions()) {
        CRevBoard board;
        int colour = 0;
        ASSERT_TRUE(ParsePositionText(position.m_pText, board, colour)) << position.m_pText;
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
    // The midgame set: those of the list first, then the others, all distinct.
    const std::vector<SBenchPosition>& set = CRevBench::MidPositions();
    EXPECT_GE(set.size(), 100u);
    std::set<std::string> seen;
    for (size_t i = 0; i < set.size(); i++) {
        CRevBoard board;
        int colour = 0;
        ASSERT_TRUE(ParsePositionText(set[i].m_pText, board, colour)) << set[i].m_pText;
        EXPECT_FALSE(set[i].m_bExact);
        EXPECT_GE(board.CountMoves(colour), 3) << set[i].m_pText;
        EXPECT_LT(board.m_nMoveNo, CRevEngine::GetLevel(CRevBench::kLevel).m_nWinLoss);
        EXPECT_TRUE(seen.insert(set[i].m_pText).second) << "twice: " << set[i].m_pText;
        if (static_cast<int>(i) < mid) {
            EXPECT_STREQ(set[i].m_pText, CRevBench::Positions()[i].m_pText);
        }
    }
}

} // namespace
