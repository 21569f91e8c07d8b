// The board-evaluation breakdown text.
#include <gtest/gtest.h>

#include <sstream>

#include "eval/BoardEvalText.h"
#include "eval/RevEval.h"
#include "eval/StageWeight.h"
#include "platform/Cp932.h"

namespace {

// Splits at each CR LF and drops the pair. After the loop start lies just past the last CR LF, so
// an unterminated tail is not returned but fails the check below.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

class EvalTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ApplyWeightFloors();
        start.Init();
        total = CRevEval::EvalDetail(perf, start, BLACK, terms, 0);
    }
    CRevPerfSet2 perf;
    CRevBoard start;
    // Fourteen values and a slot for the end marker, as the hand-filled array below shows.
    double terms[15];
    int total = 0;
};

TEST_F(EvalTextTest, StartPositionHasTermsAndTotalButNoBook) {
    std::vector<std::string> lines = Lines(MakeBoardEvalText(start, terms, total, nullptr));
    // Heading, rule, 14 terms, rule, total: term i stands at lines[i + 2] and the total at
    // lines[17].
    ASSERT_EQ(lines.size(), 1u + 1 + 14 + 1 + 1);
    EXPECT_EQ(lines[0], std::string(12, ' ') + "要素名   重み 評価値");
    EXPECT_EQ(lines[1], std::string(32, '-'));
    EXPECT_EQ(lines[2], "    隅を取っている   2.38   0.00");
    EXPECT_EQ(lines[4], "              ☆打   0.50   0.00");
    EXPECT_EQ(lines[6], "            隅 3x3   0.00   0.00");
    EXPECT_EQ(lines[16], lines[1]);
    EXPECT_EQ(lines[17], "                     計 :      0");
}

// Every term row puts its weight and value in the same byte columns of the
// Shift-JIS text, whatever mix of full-width and half-width characters its
// name has.
TEST_F(EvalTextTest, ColumnsAlignInCodePage932Bytes) {
    double shown[15];
    // Runs from -6.5 to 6.5, so both signs pass through the value column.
    for (int i = 0; i < 14; i++)
        shown[i] = i - 6.5;
    shown[1] = 1;
    shown[14] = EVAL_TERM_END;
    // The total is no sum of the values (they add up to 6.5), so -123 must come from the argument.
    std::vector<std::string> lines = Lines(MakeBoardEvalText(start, shown, -123, nullptr));
    for (int row = 0; row <= 15; row++) {
        if (row == 1)
            continue;
        // Full-width characters take two bytes here but mostly three in UTF-8, so columns line up
        // only after conversion: 18 for the name, a space, 6 for the weight, a space, 6 for the
        // value, 32 in all.
        std::string bytes = Utf8ToCp932(lines[row]);
        ASSERT_EQ(bytes.size(), 32u) << lines[row];
        EXPECT_EQ(bytes[18], ' ');
        EXPECT_EQ(bytes[25], ' ');
        if (row >= 2) {
            char weight[16], value[16];
            std::snprintf(weight, sizeof(weight), "%6.2f", g_aStageWeight[1][row - 2]);
            std::snprintf(value, sizeof(value), "%6.2f", shown[row - 2]);
            EXPECT_EQ(bytes.substr(19, 6), weight) << lines[row];
            EXPECT_EQ(bytes.substr(26, 6), value) << lines[row];
        }
    }
    EXPECT_EQ(lines[3], "    次に隅を取れる   1.12   1.00");
    EXPECT_EQ(lines[17], "                     計 :   -123");
}

TEST_F(EvalTextTest, BookLinesShowTheValuesInDiscs) {
    BookCellInfo book;
    book.m_nDiscs = 3;
    book.m_nCount = 12;
    // Square, value, count. The square is row * 8 + column from zero: 34 = 4 * 8 + 2 is c5. The
    // values are unsorted, so the lines must keep this order.
    book.m_aChild = {{34, -35, 5}, {19, 64, 4}, {26, 0, 3}}; // c5, d3, c4
    std::vector<std::string> lines = Lines(MakeBoardEvalText(start, terms, total, &book));
    ASSERT_EQ(lines.size(), 18u + 2 + 3);
    EXPECT_EQ(lines[18], "");
    EXPECT_EQ(lines[19], "定石評価値 :   3  登録定石数:12");
    EXPECT_EQ(lines[20], "   c5 定石評価値 : -35  登録定石数:5");
    EXPECT_EQ(lines[21], "   d3 定石評価値 :  64  登録定石数:4");
    EXPECT_EQ(lines[22], "   c4 定石評価値 :   0  登録定石数:3");
}

} // namespace
