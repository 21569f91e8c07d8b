// Pattern geometry, indices and the engine's part values.
#include <gtest/gtest.h>

#include <random>

#include "EvalTestBoards.h"
#include "eval/PatternIndex.h"
#include "eval/PatternShape.h"
#include "eval/RevPartPerf.h"
#include "eval/RevPartPerf2.h"
#include "eval/RevPerfSet2.h"
#include "platform/MessageBox.h"

namespace {

// Checks how board squares become pattern table indices and how the values stored under those
// indices add up. Hand-computed cases fix the digit order first, then random fillings and played
// games hold the bitboard routines to the cell-by-cell GetIndex, so that plain reading is the
// reference for the rest. Geometry tests cover the square lists behind both, and the value tests
// write into the part tables at indices obtained from GetIndex before calling GetValue or the
// perf-wide sums. The last test swaps the global message handler, which has to be put back before
// it ends.
const char* const kStart =
    "--------|--------|--------|---OX---|---XO---|--------|--------|--------";

// An index is a base-4 number with one digit per square: 0 empty, 1 black, 2 white, the first
// square in the list being the most significant. In StartRow4, d4 is the fourth of eight squares,
// so white there adds 2 * 4^4 = 512 and black on e4 adds 4^3 = 64, giving 576.
struct IndexCase {
    const char* name;
    const char* drawing;
    // Instance picks one placement of the shape on the board; ordering 1 reads the same squares in
    // reflected order.
    int type, instance, ordering;
    int expected;
};

// Expected indices worked out by hand from the square lists.
const IndexCase kIndexCases[] = {
    {"StartMainDiagonal", kStart, 6, 0, 0, 2 * 256 + 2 * 64},  // d4 e5 white: 640
    {"StartOtherDiagonal", kStart, 6, 1, 0, 1 * 256 + 1 * 64}, // e4 d5 black: 320
    {"StartRow4", kStart, 9, 0, 0, 2 * 256 + 1 * 64},          // d4 white, e4 black: 576
    {"StartColumnE", kStart, 9, 1, 0, 1 * 256 + 2 * 64},       // e4 black, e5 white
    {"A1CornerBlock", "X-------|--------|--------|--------|--------|--------|--------|--------", 0,
     0, 0, 65536},
    {"A1CornerBlockOrdering1",
     "X-------|--------|--------|--------|--------|--------|--------|--------", 0, 0, 1, 65536},
    {"B1InColumnOrdering",
     "-X------|--------|--------|--------|--------|--------|--------|--------", 0, 0, 1,
     1 << 10}, // b1 is the fourth square read column by column: 4^5
    {"H1EdgeInstance0", "-------X|--------|--------|--------|--------|--------|--------|--------",
     1, 0, 0, 4},
    {"H1EdgeInstance1", "-------X|--------|--------|--------|--------|--------|--------|--------",
     1, 1, 0, 65536},
    {"H1CornerBlock1", "-------X|--------|--------|--------|--------|--------|--------|--------", 0,
     1, 0, 65536},
    {"G1WhiteColumnG", "------O-|--------|--------|--------|--------|--------|--------|--------", 7,
     1, 0, 2 * 16384},
    {"G1WhiteEdge", "------O-|--------|--------|--------|--------|--------|--------|--------", 1, 0,
     0, 2 * 16},
    {"G1WhiteDiagonal7", "------O-|--------|--------|--------|--------|--------|--------|--------",
     5, 0, 0, 2},
    {"G1WhiteDiagonal7Reflected",
     "------O-|--------|--------|--------|--------|--------|--------|--------", 5, 0, 1, 2 * 4096},
    {"XSquaresOfEdge", "--------|-X----O-|--------|--------|--------|--------|--------|--------", 1,
     0, 0, 1 * 262144 + 2},
    {"Row7ReadFromH", "--------|--------|--------|--------|--------|--------|X------O|--------", 7,
     2, 0, 2 * 16384 + 1},
    {"ColumnBReadFrom8", "--------|-O------|--------|--------|--------|--------|--------|-X------",
     7, 3, 0, 1 * 16384 + 2 * 4},
    {"Diagonal4Instance2",
     "--------|--------|--------|--------|-------X|--------|-----O--|----X---", 2, 2, 0,
     1 * 64 + 0 * 16 + 2 * 4 + 1}, // h5 g6 f7 e8
    {"CornerBlockH8", "--------|--------|--------|--------|--------|-----O--|--------|-------X", 0,
     2, 0, 1 * 65536 + 2},
};

class HandIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(HandIndexTest, PlainAndFastIndexAgreeWithHandValue) {
    const IndexCase& c = GetParam();
    CRevBoard board = MakeEvalBoard(c.drawing);
    CRevPartPerf2 part;
    part.Init(c.type);
    EXPECT_EQ(part.GetIndex(board, c.instance, c.ordering), c.expected);
    // The fast function has no ordering parameter and matches ordering 0, so reflected cases are
    // checked through GetIndex alone.
    if (c.ordering == 0) {
        EXPECT_EQ(GetPatternIndexFast(board.m_bbBlack, board.m_bbWhite, c.type, c.instance),
                  c.expected);
    }
}

// The case name becomes part of the test name, so each must be unique and hold only characters
// GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(HandMade, HandIndexTest, ::testing::ValuesIn(kIndexCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PatternShapeTest, SizesAndInstances) {
    const int squares[10] = {9, 10, 4, 5, 6, 7, 8, 8, 8, 8};
    int instances = 0, table = 0;
    for (int t = 0; t < PATTERN_TYPES; t++) {
        EXPECT_EQ(PatternSquareCount(t), squares[t]);
        instances += PatternInstanceCount(t);
        table += PatternTableSize(t);
    }
    // Nine types have four instances and type 6, the two long diagonals, has two: 9 * 4 + 2 = 38.
    EXPECT_EQ(instances, 38);
    // A table has 4^n entries for n squares: 4^9 + 4^10 + 4^4 + 4^5 + 4^6 + 4^7 + 4 * 4^8 =
    // 1594624.
    EXPECT_EQ(table, 1594624);
}

TEST(PatternShapeTest, InstancesAreQuarterTurnsAndSquaresDistinct) {
    for (int t = 0; t < PATTERN_TYPES; t++) {
        for (int i = 0; i < PatternInstanceCount(t); i++) {
            const int8_t* sq = PatternSquares(t, i, 0);
            // One bit per board square; a repeated square would count the same disc in two digits.
            uint64_t seen = 0;
            for (int k = 0; k < PatternSquareCount(t); k++) {
                EXPECT_FALSE(seen & (1ULL << sq[k])) << t << "/" << i;
                seen |= 1ULL << sq[k];
            }
            // Instance 0 has no predecessor to compare with, and type 0 is held only to the
            // distinctness check above.
            if (t == 0 || i == 0)
                continue;
            const int8_t* before = PatternSquares(t, i - 1, 0);
            for (int k = 0; k < PatternSquareCount(t); k++) {
                int col = before[k] % 8, row = before[k] / 8;
                // A clockwise quarter turn takes (row, col) to (col, 7 - row): a1 (0) goes to h1
                // (7), and b1 (1) goes to h2 (15). The order within the list must survive the turn
                // too, because k is the same on both sides.
                EXPECT_EQ(sq[k], col * 8 + (7 - row))
                    << "type " << t << " instance " << i << " square " << k;
            }
        }
    }
}

TEST(PatternIndexTest, TransformsOfIndices) {
    CRevPartPerf2 corner, diag4, edge;
    corner.Init(0);
    diag4.Init(2);
    edge.Init(1);
    EXPECT_EQ(corner.SwapColor(65536), 131072);
    EXPECT_EQ(corner.SwapColor(0), 0);
    EXPECT_EQ(diag4.Reverse(64), 1);
    // Digits 1 and 2 trade places while 0 stays, so 1201 in base 4 (97) becomes 2102 (146).
    EXPECT_EQ(diag4.SwapColor(1 * 64 + 2 * 16 + 0 * 4 + 1), 2 * 64 + 1 * 16 + 0 * 4 + 2);
    // The edge shape has ten squares, so its first digit weighs 4^9 = 1 << 18 and reversal moves
    // it to the last place, weight 1.
    EXPECT_EQ(edge.Reverse(1 << 18), 1);
    // Type 0 reflection: b1 black (4^7 in ordering 0) is read as the fourth square column by
    // column.
    EXPECT_EQ(corner.Mirror(1 << 14), 1 << 10);
    EXPECT_EQ(edge.Mirror(4), edge.Reverse(4));

    CRevBoard board;
    corner.Decode(2 * 65536 + 1, board); // a1 white, c3 black
    EXPECT_EQ(board.m_cCell[0], WHITE);
    EXPECT_EQ(board.m_cCell[18], BLACK);
    // The total of 2 shows that Decode also sets the disc counts and leaves no other discs
    // counted.
    EXPECT_EQ(board.m_nBlack + board.m_nWhite, 2);
    EXPECT_EQ(corner.GetIndex(board, 0, 0), 2 * 65536 + 1);
}

// The fast bitboard indices equal the plain cell reading for every instance.
TEST(PatternIndexTest, FastIndicesEqualPlainOnRandomBoards) {
    // A fixed seed makes the generator produce the same sequence on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    CRevPartPerf2 parts[PATTERN_TYPES];
    for (int t = 0; t < PATTERN_TYPES; t++)
        parts[t].Init(t);
    std::vector<CRevBoard> boards;
    for (int n = 0; n < 300; n++)
        boards.push_back(RandomFillBoard(rng));
    for (int g = 0; g < 5; g++)
        for (const PlayedPosition& p : RandomGame(rng))
            boards.push_back(p.board);
    for (const CRevBoard& board : boards) {
        // A single call fills the indices of all types into one flat array; PatternSlot maps a
        // type and instance to its position there.
        int32_t all[PATTERN_INSTANCES];
        GetPatternIndices(board.m_bbBlack, board.m_bbWhite, all);
        for (int t = 0; t < PATTERN_TYPES; t++)
            for (int i = 0; i < PatternInstanceCount(t); i++)
                ASSERT_EQ(all[PatternSlot(t, i)], parts[t].GetIndex(board, i, 0))
                    << "type " << t << " inst " << i;
    }
}

// Mirror (the reflected index) equals reading the same filling in ordering 1.
TEST(PatternIndexTest, MirrorEqualsOrdering1) {
    std::mt19937 rng(11);
    for (int t = 0; t < PATTERN_TYPES; t++) {
        CRevPartPerf2 part;
        part.Init(t);
        for (int n = 0; n < 200; n++) {
            CRevBoard board = RandomFillBoard(rng);
            EXPECT_EQ(part.Mirror(part.GetIndex(board, 0, 0)), part.GetIndex(board, 0, 1))
                << "type " << t;
        }
    }
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own perf and
// may overwrite its tables.
class PartValueTest : public ::testing::Test {
  protected:
    CRevPerfSet2 perf;
};

TEST_F(PartValueTest, FreshTablesAnswerZero) {
    std::mt19937 rng(3);
    // Positive weights matter here: GetPatternSum skips the others, and a zero result would then
    // say nothing about the tables.
    double weights[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int n = 0; n < 20; n++) {
        CRevBoard board = RandomFillBoard(rng);
        for (int t = 0; t < PATTERN_TYPES; t++)
            EXPECT_EQ(perf.m_aPart[t].GetValue(board), 0.0);
        EXPECT_EQ(perf.GetPatternSum(board, weights), 0.0);
    }
}

TEST_F(PartValueTest, FullTableGivesLimits) {
    std::mt19937 rng(17);
    CRevBoard board = RandomFillBoard(rng);
    for (int t = 0; t < PATTERN_TYPES; t++) {
        CRevPartPerf2& part = perf.m_aPart[t];
        // Only the entries this board reads are filled. Two instances sharing an index do no harm,
        // since both want the same 126.
        for (int i = 0; i < PatternInstanceCount(t); i++)
            part.m_pValue[part.GetIndex(board, i, 0)] = 126;
        // A stored 126 is worth 5.0 per instance, hence 4 * 5 = 20, or 2 * 5 = 10 for type 6.
        EXPECT_DOUBLE_EQ(part.GetValue(board), t == 6 ? 10.0 : 20.0) << t;
    }
    // One instance with no data contributes nothing.
    CRevPartPerf2& edge = perf.m_aPart[1];
    // If another instance shared the entry of instance 0, blanking it would remove more than one
    // contribution and the expected 3 * 5 = 15 would not hold.
    for (int i = 1; i < 4; i++)
        ASSERT_NE(edge.GetIndex(board, i, 0), edge.GetIndex(board, 0, 0));
    edge.m_pValue[edge.GetIndex(board, 0, 0)] = PERF_NO_VALUE;
    EXPECT_DOUBLE_EQ(edge.GetValue(board), 15.0);
}

TEST_F(PartValueTest, PatternSumSkipsNonPositiveWeightsButValuesDoNot) {
    std::mt19937 rng(5);
    for (int t = 0; t < PATTERN_TYPES; t++) {
        CRevPartPerf2& part = perf.m_aPart[t];
        // The remainder runs from 0 to 252, so the stored values span -126 to 126; the inner cast
        // makes the subtraction signed.
        for (int k = 0; k < part.m_nTableSize; k++)
            part.m_pValue[k] = static_cast<int8_t>(static_cast<int>(rng() % 253) - 126);
    }
    CRevBoard board = RandomFillBoard(rng);
    // No weight is positive, so GetPatternSum has nothing to add, while GetPatternValues still
    // applies the negative ones.
    double none[10] = {0, -1, 0, -0.5, 0, 0, -2, 0, 0, -0.1};
    double values[10];
    EXPECT_EQ(perf.GetPatternSum(board, none), 0.0);
    double weighted = perf.GetPatternValues(board, none, values);
    double expected = 0;
    for (int t = 0; t < PATTERN_TYPES; t++) {
        EXPECT_EQ(values[t], perf.m_aPart[t].GetValue(board));
        expected += none[t] * values[t];
    }
    // A tolerance is used because floating-point sums can differ slightly with the order of the
    // operations.
    EXPECT_NEAR(weighted, expected, 1e-9);
    // Guards against both totals being zero, which would satisfy the comparison above without
    // showing that negative weights count.
    EXPECT_NE(weighted, 0.0);
}

} // namespace

namespace {

// Keeps only the latest text, so each expected message has to be checked before the next call that
// may report one.
struct LastMessage : IMessageHandler {
    std::string text;
    int Show(const std::string& t, const std::string&, unsigned) override {
        text = t;
        return IDOK;
    }
};

TEST(PatternShapeTest, UnknownTypeIsReported) {
    LastMessage log;
    SetMessageHandler(&log);
    CRevPartPerf2 part;
    // Valid types run from 0 to 9; 10 here and -1 below are the nearest values outside each end.
    part.Init(10);
    EXPECT_EQ(log.text, "エラー：CRevPartPerf2::Init() 未知のnType");
    EXPECT_EQ(part.m_pValue, nullptr);
    CRevPartPerf stats(-1);
    EXPECT_EQ(log.text, "エラー：CRevPartPerf::CRevPartPerf() 未知のnType");
    EXPECT_EQ(stats.m_nTableSize, 0);
    // The handler is a local object, so its pointer must be withdrawn before it goes out of scope.
    // The checks above are EXPECT, not ASSERT, so a failed one still lets control reach this line.
    SetMessageHandler(nullptr);
}

} // namespace
