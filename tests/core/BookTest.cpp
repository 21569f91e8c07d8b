/*
 * Exercises the opening book from the outside: adding lines, finding them through the four
 * symmetries, computing values, and the binary and text files. Most tests add move lines to a
 * CBook in a temporary directory, then compare its tree, its saved bytes or its text export with
 * figures worked out by hand. Messages go to a log instead of the screen, so each failure can be
 * checked by its exact text and count. Small pools passed to the constructor bring on the
 * full-pool cases, where the tree must stay whole.
 */
#include "book/Book.h"
#include "core/RevBoard.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

using namespace test_support;

namespace {

// The same line seen through a symmetry type (Transform maps both ways).
std::vector<uint8_t> Turned(int type, std::vector<uint8_t> line) {
    for (uint8_t& b : line) {
        // 0xFF ends a move line and is not a square, so it has to come through the turn unchanged.
        if (b != 0xFF)
            b = static_cast<uint8_t>(CBook::Transform(type, b));
    }
    return line;
}

// Keeps the low eight bits of each number, so file images can be written as plain figures: 254 is
// the byte of a result of -2.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Gives each test its own directory and message log. The log is a member of the fixture, so
// TearDown has to put the old handler back before the fixture is destroyed.
class BookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_strDir = MakeTempDir("book");
        ASSERT_FALSE(m_strDir.empty());
        m_pOld = SetMessageHandler(&m_Messages);
    }
    void TearDown() override {
        SetMessageHandler(m_pOld);
        RemoveTempDir(m_strDir);
    }
    // The name is appended directly, so m_strDir must end with a separator.
    std::string Dat() const { return m_strDir + "book.dat"; }
    std::string Txt() const { return m_strDir + "book.txt"; }
    // Saves the book and answers the bytes of the file.
    std::string Image(const CBook& book) {
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void. The save goes to the book's own file and overwrites whatever a test
        // wrote there.
        EXPECT_TRUE(book.Save());
        return ReadBytes(book.m_strFile);
    }

    std::string m_strDir;
    CMessageLog m_Messages;
    IMessageHandler* m_pOld = nullptr;
};

TEST_F(BookTest, FreshBookHoldsTheRootAlone) {
    CBook book(Dat(), Txt());
    EXPECT_EQ(book.CountCell(), 1);
    // A root without children is itself a leaf and counts as one line.
    EXPECT_EQ(CBook::CountLine(book.m_pRoot), 1);
    EXPECT_EQ(book.m_pRoot->m_nMove, 37);
    EXPECT_EQ(book.Find(MoveLine("f5").data()), book.m_pRoot);
    // d3 is f5 seen through a symmetry, so both lead to the root. An empty line, or one starting
    // with a1, has no symmetry type and finds nothing.
    EXPECT_EQ(book.Find(MoveLine("d3").data()), book.m_pRoot);
    EXPECT_EQ(book.Find(MoveLine("f5d6").data()), nullptr);
    EXPECT_EQ(book.Find(MoveLine("").data()), nullptr);
    EXPECT_EQ(book.Find(MoveLine("a1").data()), nullptr);
    EXPECT_EQ(book.GetMemorySize(), 3 * 1048576);
}

TEST(BookTransform, EachTypeTakesItsFirstMoveToF5AndIsItsOwnInverse) {
    // Indexed by symmetry type: f5, c4, d3, e6. Squares count along the rows from a1 = 0, so f5 is
    // 4 * 8 + 5 = 37.
    const int first[4] = {37, 26, 19, 44};
    for (int type = 0; type < 4; type++) {
        EXPECT_EQ(CBook::GetSymmetry(first[type]), type);
        EXPECT_EQ(CBook::Transform(type, first[type]), 37);
        // A set of 64 different images shows that no two squares fall together, so a turned line
        // can be turned back without loss.
        std::set<int> image;
        for (int s = 0; s < 64; s++) {
            EXPECT_EQ(CBook::Transform(type, CBook::Transform(type, s)), s);
            image.insert(CBook::Transform(type, s));
        }
        EXPECT_EQ(image.size(), 64u);
    }
    // -1 marks a square that is not one of the four first moves, the end mark 0xFF included.
    EXPECT_EQ(CBook::GetSymmetry(0), -1);
    EXPECT_EQ(CBook::GetSymmetry(0xFF), -1);
    EXPECT_EQ(CBook::Transform(2, 43), 34); // d6 of the book is c5 of a d3 game
    EXPECT_EQ(CBook::Transform(1, 45), 18); // f6 of the book is c3 of a c4 game
}

// A line registered in any orientation is stored as its f5 form and found
// from every orientation.
class BookOrientationTest : public BookTest, public ::testing::WithParamInterface<int> {};

TEST_P(BookOrientationTest, LineLandsInF5OrientationAndIsFoundFromEveryOrientation) {
    const int type = GetParam();
    const std::vector<uint8_t> f5Line = MoveLine("f5d6c3d3c4");
    CBook book(Dat(), Txt());
    ASSERT_TRUE(book.Add(Turned(type, f5Line).data(), 6));

    const CBookCell* cell = book.m_pRoot;
    // Starts at 1 because the root already stands for f5. With a single line in the book each cell
    // has one child, and each carries the line's result.
    for (size_t i = 1; f5Line[i] != 0xFF; i++) {
        ASSERT_EQ(cell->m_nChild, 1);
        cell = cell->m_ppChild[0];
        EXPECT_EQ(cell->m_nMove, f5Line[i]);
        EXPECT_EQ(cell->m_nResult, 6);
    }
    EXPECT_EQ(cell->m_nChild, 0);
    for (int other = 0; other < 4; other++)
        EXPECT_EQ(book.Find(Turned(other, f5Line).data()), cell)
            << "looked up through type " << other;

    // The same line through any other orientation adds nothing.
    for (int other = 0; other < 4; other++)
        EXPECT_TRUE(book.Add(Turned(other, f5Line).data(), -6));
    // Five moves make five cells, the root being the first. The repeated adds succeed but do not
    // overwrite: the result stays 6, not -6.
    EXPECT_EQ(book.CountCell(), 5);
    EXPECT_EQ(cell->m_nResult, 6);
}

INSTANTIATE_TEST_SUITE_P(FourFirstMoves, BookOrientationTest, ::testing::Values(0, 1, 2, 3));

TEST_F(BookTest, PrefixesAddNothingAndExtensionsReplaceTheLeaf) {
    CBook book(Dat(), Txt());
    book.Add(MoveLine("f5d6c3").data(), 4);
    // A prefix of a known line creates no cell, and its result of -8 is dropped: d6 keeps the 4 of
    // the longer line.
    book.Add(MoveLine("f5d6").data(), -8);
    EXPECT_EQ(book.CountCell(), 3);
    EXPECT_EQ(book.Find(MoveLine("f5d6").data())->m_nResult, 4);

    book.Add(MoveLine("f5d6c3d3").data(), -2);
    EXPECT_EQ(book.CountCell(), 4);
    // c3 was the leaf and is now an inner cell, so the book still has one line, only longer.
    EXPECT_EQ(CBook::CountLine(book.m_pRoot), 1);
    const CBookCell* c3 = book.Find(MoveLine("f5d6c3").data());
    EXPECT_EQ(c3->m_nChild, 1);
    EXPECT_EQ(c3->m_nResult, -2); // every cell of the path takes the new result

    book.Add(MoveLine("f5f6").data(), 2);
    book.Add(MoveLine("f5d6c5").data(), 2);
    // The three leaves are d3 below c3, c5 and f6; two of them lie below d6.
    EXPECT_EQ(CBook::CountLine(book.m_pRoot), 3);
    EXPECT_EQ(CBook::CountLine(book.Find(MoveLine("f5d6").data())), 2);
    EXPECT_EQ(book.m_pRoot->m_ppChild[0]->m_nMove, 43); // children stay in the order added
    EXPECT_EQ(book.m_pRoot->m_ppChild[1]->m_nMove, 45);
}

// One row of the value table. The win rate is 100 * (wins - losses) / (wins + losses), so {6, 4,
// -2} gives 100 * 1 / 3 = 33, while the mean result is 8 / 3, rounded to 3.
struct ValueCase {
    const char* name;
    std::vector<int> results; // of leaves below one cell
    int value;                // of that cell: the win rate
    int discs;                // and the mean result
};

class BookValueTest : public BookTest, public ::testing::WithParamInterface<ValueCase> {};

// The win rate (which the choice goes by) counts decided lines only; the value
// in discs (which is shown) is the mean result of every line, a draw included.
TEST_P(BookValueTest, InnerValuesAreTheRoundedWinRateAndMeanResult) {
    const ValueCase& c = GetParam();
    CBook book(Dat(), Txt());
    // One reply for each result, so a case may hold at most four results.
    const char* const replies[] = {"c3", "c5", "e3", "f3"};
    for (size_t i = 0; i < c.results.size(); i++)
        book.Add(MoveLine(std::string("f5d6") + replies[i]).data(), c.results[i]);
    book.CalcValue();
    const CBookCell* cell = book.Find(MoveLine("f5d6").data());
    EXPECT_EQ(cell->m_nValue, c.value);
    // The root has d6 as its only child, so the same leaves lie below both and the values must
    // agree.
    EXPECT_EQ(book.m_pRoot->m_nValue, c.value);
    EXPECT_EQ(cell->m_nDiscs, c.discs);
    EXPECT_EQ(book.m_pRoot->m_nDiscs, c.discs);
    // A leaf's win rate is only the sign of its result times 100; its value in discs is the result
    // itself.
    for (int i = 0; i < cell->m_nChild; i++) {
        const int r = cell->m_ppChild[i]->m_nResult;
        EXPECT_EQ(cell->m_ppChild[i]->m_nValue, r > 0 ? 100 : r < 0 ? -100 : 0);
        EXPECT_EQ(cell->m_ppChild[i]->m_nDiscs, r);
    }
}

// The rows cover the edges of the formula: draws alone leave no decided line to divide by and give
// 0, {6, 0} still has a rate of 100, and the means 0.5 and -1.5 round to 1 and -2.
INSTANTIATE_TEST_SUITE_P(Cases, BookValueTest,
                         ::testing::Values(ValueCase{"OneWinOneLoss", {6, -2}, 0, 2},
                                           ValueCase{"TwoWinsOneLoss", {6, 4, -2}, 33, 3},
                                           ValueCase{"OneWinTwoLosses", {-6, 4, -2}, -33, -1},
                                           ValueCase{"DrawDoesNotWeigh", {6, 0}, 100, 3},
                                           ValueCase{"OnlyDraws", {0, 0}, 0, 0},
                                           ValueCase{"ThreeWinsOneLoss", {1, 1, 1, -1}, 50, 1},
                                           ValueCase{"HalfRoundsAwayFromZero", {-1, -2}, -100, -2},
                                           // One game: its margin, not a full win rate.
                                           ValueCase{"OneLostLine", {-2}, -100, -2},
                                           ValueCase{"OneWonLine", {40}, 100, 40}),
                         [](const ::testing::TestParamInfo<ValueCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BookTest, SavesTheDocumentedBytesAndLoadsThemBack) {
    CBook book(Dat(), Txt());
    // A cell is written as its move, its number of children, then the children; a cell with no
    // children is followed by its result instead. Here the root f5 is a leaf with result 0.
    EXPECT_EQ(Image(book), Bytes({37, 0, 0}));

    book.Add(MoveLine("f5d6c3").data(), -2);
    book.Add(MoveLine("f5f6e6").data(), 4);
    // Reads as f5 with two children: d6 (43) with one child c3 (18), a leaf with 254 = -2; then f6
    // (45) with one child e6 (44), a leaf with 4.
    const std::string expected = Bytes({37, 2, 43, 1, 18, 0, 254, 45, 1, 44, 0, 4});
    EXPECT_EQ(Image(book), expected);

    CBook loaded(Dat(), Txt());
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(m_Messages.m_Texts.empty());
    EXPECT_EQ(loaded.CountCell(), 5);
    // Load works the values out itself, without a call of CalcValue here. The root has one win and
    // one loss, hence 0, and a mean of (-2 + 4) / 2 = 1.
    EXPECT_EQ(loaded.Find(MoveLine("f5f6").data())->m_nValue, 100);
    EXPECT_EQ(loaded.Find(MoveLine("f5d6c3").data())->m_nResult, -2);
    EXPECT_EQ(loaded.m_pRoot->m_nValue, 0);
    // The values in discs are not in the file: they come back from the results.
    EXPECT_EQ(loaded.Find(MoveLine("f5f6").data())->m_nDiscs, 4);
    EXPECT_EQ(loaded.Find(MoveLine("f5d6").data())->m_nDiscs, -2);
    EXPECT_EQ(loaded.m_pRoot->m_nDiscs, 1);
    EXPECT_EQ(Image(loaded), expected);
    EXPECT_FALSE(std::ifstream(Dat() + ".tmp").good());
}

// The bytes of one bad file, with the name its test case gets.
struct DamagedCase {
    const char* name;
    std::string bytes;
};

class BookDamagedTest : public BookTest, public ::testing::WithParamInterface<DamagedCase> {};

// A damaged file is reported and leaves the book as it was: the root alone in
// a fresh book, the loaded lines in one that was loaded before.
TEST_P(BookDamagedTest, IsReportedAndLeavesTheBookAsItWas) {
    CBook book(Dat(), Txt());
    WriteBytes(Dat(), GetParam().bytes);
    EXPECT_FALSE(book.Load());
    // Exactly one message for each failed load, with the same wording as for a file that cannot be
    // opened.
    ASSERT_EQ(m_Messages.m_Texts.size(), 1u);
    EXPECT_EQ(m_Messages.m_Texts[0], "定石ファイル(" + Dat() + ")がオープンできませんでした。");
    EXPECT_EQ(book.CountCell(), 1);
    EXPECT_EQ(book.Find(MoveLine("f5d6").data()), nullptr);

    // f5 with the single child d6, a leaf with result 2: the smallest book that differs from a
    // fresh one, so a wrongly emptied tree would show.
    const std::string good = Bytes({37, 1, 43, 0, 2});
    WriteBytes(Dat(), good);
    ASSERT_TRUE(book.Load());
    WriteBytes(Dat(), GetParam().bytes);
    EXPECT_FALSE(book.Load());
    EXPECT_EQ(book.CountCell(), 2);
    EXPECT_EQ(Image(book), good);
}

// The cases are files that end too early, child counts of 128 and 255, and a move of 64, the first
// number past the board.
INSTANTIATE_TEST_SUITE_P(
    Files, BookDamagedTest,
    ::testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"RootMoveOnly", Bytes({37})},
                      DamagedCase{"LeafWithoutResult", Bytes({37, 0})},
                      DamagedCase{"EndsInsideChild", Bytes({37, 2, 43, 1, 18, 0, 254, 45})},
                      DamagedCase{"MissingSecondChild", Bytes({37, 2, 43, 1, 18, 0, 254})},
                      DamagedCase{"ChildCount128", Bytes({37, 128, 43, 0, 1})},
                      DamagedCase{"ChildCount255", Bytes({37, 255, 43, 0, 1})},
                      DamagedCase{"SquareAbove63", Bytes({37, 1, 64, 0, 1})}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(BookTest, EveryCutOfAGoodFileIsRejected) {
    // The same image as in the save test. The loop stops one byte short of the full length, so
    // each prefix lacks something a cell or leaf still needs.
    const std::string good = Bytes({37, 2, 43, 1, 18, 0, 254, 45, 1, 44, 0, 4});
    for (size_t n = 0; n < good.size(); n++) {
        CBook book(Dat(), Txt());
        WriteBytes(Dat(), good.substr(0, n));
        EXPECT_FALSE(book.Load()) << n << " bytes";
        EXPECT_EQ(book.CountCell(), 1);
    }
    // The log is shared by the whole loop, so it holds one message for each cut.
    EXPECT_EQ(m_Messages.m_Texts.size(), good.size());
}

TEST_F(BookTest, MissingFileIsReportedAndTheRootStays) {
    CBook book(m_strDir + "nothere/book.dat", Txt());
    EXPECT_FALSE(book.Load());
    ASSERT_EQ(m_Messages.m_Texts.size(), 1u);
    EXPECT_EQ(m_Messages.m_Texts[0],
              "定石ファイル(" + m_strDir + "nothere/book.dat)がオープンできませんでした。");
    EXPECT_EQ(book.CountCell(), 1);
    // The directory does not exist, so saving fails as well and adds its own message.
    EXPECT_FALSE(book.Save());
    EXPECT_EQ(m_Messages.m_Texts.size(), 2u);
}

TEST_F(BookTest, DeepChainLoadsValuesAndSavesWithoutRecursion) {
    std::string bytes;
    // A chain this long could exhaust the stack if loading, valuing, saving or exporting called
    // itself once for each level.
    const int depth = 200000;
    for (int i = 0; i < depth; i++)
        bytes += Bytes({i % 64, 1});
    // The end of the chain: move 0, no children, result 5. It makes one cell more than depth, and
    // its win gives the root a value of 100. The first byte of the file is 0, so Load does not
    // insist on f5 as the root move.
    bytes += Bytes({0, 0, 5});
    WriteBytes(Dat(), bytes);
    CBook book(Dat(), Txt());
    ASSERT_TRUE(book.Load());
    EXPECT_EQ(book.CountCell(), depth + 1);
    EXPECT_EQ(book.m_pRoot->m_nValue, 100);
    EXPECT_EQ(Image(book), bytes);
    EXPECT_TRUE(book.WriteText());
}

TEST_F(BookTest, SecondCellBlockIsTakenAtCell262145) {
    CBook book(Dat(), Txt());
    // Starts at 1 because the root has already taken a cell; after the loop the first block is
    // exactly full.
    for (int i = 1; i < CBook::kBlockSize; i++)
        ASSERT_NE(book.AllocCell(), nullptr);
    EXPECT_EQ(book.m_nCellBlock, 1);
    EXPECT_EQ(book.GetMemorySize(), 3 * 1048576);
    CBookCell* cell = book.AllocCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(book.m_nCellBlock, 2);
    // A new cell has -1 as its move until one is set.
    EXPECT_EQ(cell->m_nMove, -1);
    EXPECT_EQ(book.GetMemorySize(), 5 * 1048576);
}

TEST_F(BookTest, ArraysThatDoNotFitStartANewBlock) {
    // The last two arguments set the block size and the number of blocks: here two blocks of 8
    // entries.
    CBook book(Dat(), Txt(), 8, 2);
    CBookCell** a = book.AllocArray(6);
    ASSERT_NE(a, nullptr);
    CBookCell** b = book.AllocArray(3); // 6 + 3 > 8: the rest of block one stays empty
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(book.m_nArrayBlock, 2);
    EXPECT_EQ(book.m_nArrayUsed, 3);
    // 3 + 6 is again more than 8, and there is no third block, so the answer is null with one
    // message.
    EXPECT_EQ(book.AllocArray(6), nullptr);
    ASSERT_EQ(m_Messages.m_Texts.size(), 1u);
    EXPECT_EQ(m_Messages.m_Texts[0], "CBook::AllocArray() : 管理サイズを超えました。");
}

// Accepts the message of either pool, so the tests do not depend on whether cells or child slots
// run out first.
bool IsPoolMessage(const std::string& text) {
    return text == "CBook::AllocCell() : 管理サイズを超えました。" ||
           text == "CBook::AllocArray() : 管理サイズを超えました。";
}

// With a full pool the line being added is left out entirely; the tree stays
// as it was and still saves and loads.
TEST_F(BookTest, FullPoolLeavesTheLineOutAndTheTreeIntact) {
    CBook book(Dat(), Txt(), 4, 2); // 8 cells and 8 child slots
    ASSERT_TRUE(book.Add(MoveLine("f5d6c3").data(), 2));
    ASSERT_TRUE(book.Add(MoveLine("f5f6e6").data(), -2));
    const std::string before = Image(book);

    // The tree has 5 cells and this line needs 4 new ones, f4, e3, f6 and d3, which makes 9 for a
    // pool of 8. Not even f4 may stay behind.
    EXPECT_FALSE(book.Add(MoveLine("f5f4e3f6d3").data(), 4));
    ASSERT_EQ(m_Messages.m_Texts.size(), 1u);
    EXPECT_TRUE(IsPoolMessage(m_Messages.m_Texts[0])) << m_Messages.m_Texts[0];
    EXPECT_EQ(book.Find(MoveLine("f5f4").data()), nullptr);
    EXPECT_EQ(book.CountCell(), 5);
    EXPECT_EQ(book.Find(MoveLine("f5d6c3").data())->m_nResult, 2);
    // Comparing whole images also catches a changed result or child count that the single checks
    // would miss.
    EXPECT_EQ(Image(book), before);

    EXPECT_TRUE(book.Add(MoveLine("f5f6").data(), 8)); // already there: no pool needed
    EXPECT_EQ(m_Messages.m_Texts.size(), 1u);
    CBook reloaded(Dat(), Txt());
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.CountCell(), 5);
}

TEST_F(BookTest, FullPoolDuringRegistrationAbandonsTheRestOfTheFile) {
    CBook book(Dat(), Txt(), 4, 2);
    WriteBytes(m_strDir + "games.txt", "f5d6c3\nf5f6e6\nf5f4e3f6d3\nf5d6c5\nf5f4e3\n");
    // ReadText still answers true, since the file itself could be read; only the message tells
    // that lines are missing.
    EXPECT_TRUE(book.ReadText(m_strDir + "games.txt"));
    ASSERT_EQ(m_Messages.m_Texts.size(), 1u);
    EXPECT_TRUE(IsPoolMessage(m_Messages.m_Texts[0]));
    // This line comes after the one that did not fit. It needs just one new cell, but is left out
    // with the rest of the file.
    EXPECT_EQ(book.Find(MoveLine("f5d6c5").data()), nullptr);
    EXPECT_EQ(book.Find(MoveLine("f5f4").data()), nullptr);
    EXPECT_EQ(CBook::CountLine(book.m_pRoot), 2);
    const CBookCell* f6 = book.Find(MoveLine("f5f6").data()); // values were computed
    const int result = f6->m_ppChild[0]->m_nResult;
    // One leaf lies below f6, so its value must be the sign of that result times 100.
    EXPECT_EQ(f6->m_nValue, result > 0 ? 100 : result < 0 ? -100 : 0);
}

// A file larger than the pools keeps the lines read whole before the pool ran
// full; no cell is left with empty slots or cut off from the rest of its line.
TEST_F(BookTest, FullPoolDuringLoadKeepsWholeLinesOnly) {
    CBook big(Dat(), Txt());
    // The last line extends the first, so these five adds make four leaves and 17 cells.
    for (const char* line :
         {"f5d6c3d3c4", "f5d6c5f4e3", "f5f6e6f4e3", "f5f4e3f6d3", "f5d6c3d3c4f4"})
        big.Add(MoveLine(line).data(), 2);
    ASSERT_TRUE(big.Save());
    ASSERT_TRUE(big.WriteText());
    // The text lines of the full book serve as the reference: each line the small book keeps must
    // appear here unshortened.
    std::set<std::string> lines;
    std::istringstream all(ReadBytes(Txt()));
    for (std::string s; std::getline(all, s);)
        lines.insert(s);

    // Two blocks of 5 give room for 10 cells, too few for the 17 in the file.
    CBook small(Dat(), m_strDir + "small.txt", 5, 2);
    // Unlike with a damaged file, false here does not mean that the book is unchanged: it now
    // holds the lines that fitted.
    EXPECT_FALSE(small.Load());
    ASSERT_EQ(m_Messages.m_Texts.size(), 1u);
    EXPECT_TRUE(IsPoolMessage(m_Messages.m_Texts[0]));
    ASSERT_TRUE(small.WriteText());
    std::istringstream kept(ReadBytes(m_strDir + "small.txt"));
    int count = 0;
    for (std::string s; std::getline(kept, s); count++)
        EXPECT_EQ(lines.count(s), 1u) << s;
    EXPECT_GE(count, 1);
    EXPECT_LT(count, 4);
    EXPECT_EQ(CBook::CountLine(small.m_pRoot), count);
    // The kept lines were all won, so 100 shows that values are computed even after an incomplete
    // load.
    EXPECT_EQ(small.m_pRoot->m_nValue, 100);
}

TEST_F(BookTest, WritesOneTextLinePerLeafWithCrLf) {
    CBook book(Dat(), Txt());
    ASSERT_TRUE(book.WriteText());
    EXPECT_EQ(ReadBytes(Txt()), "f5 0\r\n");
    book.Add(MoveLine("f5d6c3").data(), -2);
    book.Add(MoveLine("f5f6e6").data(), 4);
    book.Add(MoveLine("f5d6c5").data(), 0);
    ASSERT_TRUE(book.WriteText());
    // The order is that of a walk down the tree, not of the adds: f5d6c5 was added last but stands
    // beside f5d6c3, ahead of f5f6e6.
    EXPECT_EQ(ReadBytes(Txt()), "f5d6c3 -2\r\nf5d6c5 0\r\nf5f6e6 4\r\n");

    CBook elsewhere(Dat(), m_strDir + "nothere/book.txt");
    EXPECT_FALSE(elsewhere.WriteText());
    ASSERT_EQ(m_Messages.m_Texts.size(), 1u);
    EXPECT_EQ(m_Messages.m_Texts[0], m_strDir + "nothere/book.txtが開けません。");
}

TEST_F(BookTest, RegistersTextLinesByReplayingThem) {
    // Each line tests one reading rule. Upper and lower case are both taken, and text such as
    // "extra" after the moves is ignored. "1. f5 d6" is a prefix of the first game and so adds
    // nothing.
    const std::string games = "F5d6C3d3 12\r\n" // the result comes from the replay: 0
                              "c4c3\r\n"        // stored as f5f6
                              "# a comment\r\n"
                              "1. f5 d6\r\n"
                              "Black wins\r\n"  // no square: nothing
                              "a1\r\n"          // illegal: reported
                              "f5d6c5 extra\n"; // black leads by 3
    WriteBytes(m_strDir + "games.txt", games);
    CBook book(Dat(), Txt());
    ASSERT_TRUE(book.ReadText(m_strDir + "games.txt"));
    ASSERT_EQ(m_Messages.m_Texts.size(), 1u);
    // The reported line has its carriage return removed but keeps the line feed.
    EXPECT_EQ(m_Messages.m_Texts[0], "[a1\n]はうまく読みこめませんでした。");
    ASSERT_TRUE(book.WriteText());
    EXPECT_EQ(ReadBytes(Txt()), "f5d6c3d3 0\r\nf5d6c5 3\r\nf5f6 0\r\n");
    EXPECT_EQ(book.Find(MoveLine("f5f6").data())->m_nValue, 0);
    // Of the leaves 0, 3 and 0 only the win counts, hence 100.
    EXPECT_EQ(book.m_pRoot->m_nValue, 100);

    const std::string image = Image(book);
    // Reading the same file again must not change a byte, as all its lines are known.
    ASSERT_TRUE(book.ReadText(m_strDir + "games.txt"));
    EXPECT_EQ(Image(book), image);

    EXPECT_FALSE(book.ReadText(m_strDir + "none.txt"));
    // Only the last message is compared, because the log already holds the one about a1.
    EXPECT_EQ(m_Messages.m_Texts.back(), m_strDir + "none.txtが開けません。");
}

// A whole game of 60 moves: its text record (capitals for black), its move
// line and its final disc difference (8), as a replay finds them.
struct WholeGame {
    // The members declared below have their initial values before this body runs, so text is ready
    // to be replayed here.
    WholeGame() {
        CRevBoard board;
        board.Init();
        int color = BLACK;
        for (size_t i = 0; i + 1 < text.size(); i += 2) {
            const int move = ParseSquare(text.substr(i, 2).c_str());
            // The side changes after each move, so a move illegal for the expected side means that
            // side had to pass.
            if (!board.CanPut(move, color))
                color = 3 - color; // a pass
            EXPECT_TRUE(board.CanPut(move, color)) << i / 2;
            board.Put(move, color);
            line.push_back(static_cast<uint8_t>(move));
            color = 3 - color;
        }
        result = board.m_nBlack - board.m_nWhite;
    }
    // The first n moves as a move line.
    std::vector<uint8_t> First(size_t n) const {
        // n may exceed the length of the game; the end mark is added in either case because line
        // is stored without it.
        std::vector<uint8_t> first(line.begin(), line.begin() + std::min(n, line.size()));
        first.push_back(0xFF);
        return first;
    }
    std::string text = "E6f6F5d6E7g5C5f7C4e3F4f3G6d3H5b4E2c7G3d2C6e1G4b5F8h4H3f2F1h7C1d1C3b3C2d7"
                       "A6a5A2e8D8a7A3h2H6a4A8g2H1g1H8b6G8b2B8g7A1b1B7c8";
    std::vector<uint8_t> line; // without the end mark
    int result = 0;
};

// Only the opening of each line goes into the book, and its leaf carries the
// result of the whole game; 0 keeps every move.
TEST_F(BookTest, RegistrationKeepsTheFirstMovesWithTheResultOfTheGame) {
    const WholeGame game;
    ASSERT_EQ(game.line.size(), 60u);
    ASSERT_EQ(game.result, 8);
    WriteBytes(m_strDir + "game.txt", game.text + "\n");
    // 59 and 60 lie on both sides of the full length, and 0 stands for no limit.
    for (int limit : {2, 20, 30, 59, 60, 0}) {
        SCOPED_TRACE(limit);
        const size_t kept =
            limit == 0 ? game.line.size() : std::min(game.line.size(), static_cast<size_t>(limit));
        // A fresh book for each limit, since cells of an earlier round would spoil the count.
        CBook book(Dat(), Txt());
        ASSERT_TRUE(book.ReadText(m_strDir + "game.txt", limit));
        EXPECT_TRUE(m_Messages.m_Texts.empty());
        const CBookCell* leaf = book.Find(game.First(kept).data());
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->m_nChild, 0);
        EXPECT_EQ(leaf->m_nResult, game.result);
        EXPECT_EQ(leaf->m_nDiscs, game.result);
        // With one line in the book there is one cell for each move kept, the first being the
        // root.
        EXPECT_EQ(book.CountCell(), static_cast<int>(kept));
        EXPECT_EQ(book.m_pRoot->m_nDiscs, game.result);
    }
}

// A whole game written with moves after its end: the replay stops at the end,
// only the game itself is registered, with its final disc difference.
TEST_F(BookTest, RegistrationStopsAtTheEndOfTheGame) {
    CRevBoard board;
    board.Init();
    int color = BLACK;
    std::string text;
    std::vector<uint8_t> line;
    // Move numbers start at 1, so 60 is the last possible move. The loop also ends earlier when
    // neither side can move.
    while (board.m_nMoveNo <= 60) {
        if (!board.HasMove(color)) {
            color = 3 - color;
            if (!board.HasMove(color))
                break;
        }
        int moves[64];
        const int n = board.ListMoves(moves, color, -1, -1);
        // HasMove was true for this side, so n is at least 1. Taking the last move listed gives
        // the same game on each run.
        const int move = moves[n - 1];
        std::string name = SquareName(move);
        if (color == BLACK)
            name[0] = static_cast<char>(name[0] - 'a' + 'A');
        text += name;
        line.push_back(static_cast<uint8_t>(move));
        board.Put(move, color);
        color = 3 - color;
    }
    line.push_back(0xFF);
    // a1h8 stands after the finished game. The empty message log below shows that it is passed
    // over, not reported as illegal.
    WriteBytes(m_strDir + "game.txt", text + "a1h8\n");

    CBook book(Dat(), Txt());
    ASSERT_TRUE(book.ReadText(m_strDir + "game.txt"));
    EXPECT_TRUE(m_Messages.m_Texts.empty());
    // The game may open with any of the four first moves; Find turns the line, so it can be passed
    // as played.
    const CBookCell* leaf = book.Find(line.data());
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->m_nChild, 0);
    EXPECT_EQ(leaf->m_nResult, board.m_nBlack - board.m_nWhite);
}

} // namespace
