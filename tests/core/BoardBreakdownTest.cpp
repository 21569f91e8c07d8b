// The board-evaluation window's breakdown: the book's knowledge of the game's
// line, whichever of the four symmetric first moves the game opened with.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "book/BoardBreakdown.h"
#include "book/Book.h"
#include "eval/RevEval.h"
#include "eval/StageWeight.h"

using namespace test_support;

namespace {

class BoardBreakdownTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Three lines after f5 d6 (book orientation): c3 twice, c5 once.
        ASSERT_TRUE(m_Book.Add(MoveLine("f5d6c3d3").data(), 10));
        ASSERT_TRUE(m_Book.Add(MoveLine("f5d6c3f4").data(), -30));
        ASSERT_TRUE(m_Book.Add(MoveLine("f5d6c5").data(), 20));
        m_Book.CalcValue();
    }
    CBook m_Book{"/nonexistent/book.dat", "/nonexistent/book.txt", 1024, 4};
};

struct LineCase {
    const char* m_szName;
    const char* m_szLine;     // the game's moves
    const char* m_szChildren; // the book's next moves, as the game would play them
};

class BoardBreakdownLineTest : public BoardBreakdownTest,
                               public ::testing::WithParamInterface<LineCase> {};

TEST_P(BoardBreakdownLineTest, ChildrenAreMovesOfTheGame) {
    const LineCase& c = GetParam();
    const std::vector<uint8_t> line = MoveLine(c.m_szLine);
    const std::optional<BookCellInfo> info = CBoardBreakdown::BookInfo(m_Book, line.data());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->m_nCount, 3);
    std::string children;
    for (const BookChildInfo& child : info->m_aChild) {
        children += SquareName(child.m_nSquare);
        // Played after the line, each child is the book cell it stands for.
        std::vector<uint8_t> longer(line.begin(), line.end() - 1);
        longer.push_back(static_cast<uint8_t>(child.m_nSquare));
        longer.push_back(0xFF);
        const CBookCell* cell = m_Book.Find(longer.data());
        ASSERT_NE(cell, nullptr) << SquareName(child.m_nSquare);
        EXPECT_EQ(child.m_nDiscs, cell->m_nDiscs);
        EXPECT_EQ(child.m_nCount, CBook::CountLine(cell));
    }
    EXPECT_EQ(children, c.m_szChildren);
}

INSTANTIATE_TEST_SUITE_P(FirstMoves, BoardBreakdownLineTest,
                         ::testing::Values(LineCase{"F5", "f5d6", "c3c5"},
                                           LineCase{"D3", "d3c5", "f6d6"},
                                           LineCase{"C4", "c4e3", "f6f4"},
                                           LineCase{"E6", "e6f4", "c3e3"}),
                         [](const auto& info) { return std::string(info.param.m_szName); });

TEST_F(BoardBreakdownTest, NoBookPartWithoutACell) {
    for (const char* text : {"", "a1", "f5f4", "f5d6c3d3f4"})
        EXPECT_FALSE(CBoardBreakdown::BookInfo(m_Book, MoveLine(text).data()).has_value()) << text;
}

TEST_F(BoardBreakdownTest, TextEndsWithTheBookPart) {
    ApplyWeightFloors();
    CRevPerfSet2 perf;
    CRevBoard board;
    board.Init();
    for (const char* move : {"d3", "c5"})
        board.Put(ParseSquare(move), board.m_nMoveNo % 2 ? BLACK : WHITE);
    const std::string text =
        CBoardBreakdown::Text(perf, m_Book, board, BLACK, MoveLine("d3c5").data());
    const size_t book = text.find("定石評価値 :");
    ASSERT_NE(book, std::string::npos);
    // The mean results of the lines, in discs from black's side: c3 (f6 in
    // this game) ended +10 and -30, c5 (d6 here) +20.
    EXPECT_NE(text.find("定石評価値 :   0  登録定石数:3", book), std::string::npos);
    EXPECT_NE(text.find("   f6 定石評価値 : -10  登録定石数:2", book), std::string::npos);
    EXPECT_NE(text.find("   d6 定石評価値 :  20  登録定石数:1", book), std::string::npos);
    // A line the book lacks: the terms alone.
    EXPECT_EQ(
        CBoardBreakdown::Text(perf, m_Book, board, BLACK, MoveLine("d3c3").data()).find("定石"),
        std::string::npos);
}

} // namespace
