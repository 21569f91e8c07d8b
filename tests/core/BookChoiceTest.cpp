#include "book/Book.h"
#include "book/OpeningSteps.h"
#include "core/RevBoard.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

using namespace test_support;

namespace {

// Number that NextRandom answers from a state, without drawing it.
int PeekRandom(uint32_t state) {
    const uint32_t saved = GetRandomState();
    SetRandomState(state);
    const int r = NextRandom();
    SetRandomState(saved);
    return r;
}

uint32_t StateAfter(uint32_t state, int draws) {
    const uint32_t saved = GetRandomState();
    SetRandomState(state);
    for (int i = 0; i < draws; i++)
        NextRandom();
    const uint32_t after = GetRandomState();
    SetRandomState(saved);
    return after;
}

// A book whose root has one child per value, in that order, with the values
// set by hand (children on squares 0, 1, 2, ...).
struct HandBook {
    explicit HandBook(const std::vector<int>& values)
        : book("/nonexistent/book.dat", "/nonexistent/book.txt") {
        for (size_t i = 0; i < values.size(); i++) {
            CBookCell* child = book.AddChild(book.m_pRoot, static_cast<int>(i), 0);
            child->m_nValue = static_cast<int8_t>(values[i]);
        }
    }
    CBook book;
};

struct ChooseCase {
    const char* name;
    std::vector<int> values; // of the children, in the order added
    int color;
    int mode;
    std::vector<int> order; // children that may be chosen, in sorted order
    bool draws;             // one NextRandom is drawn
};

class BookChooseTest : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(BookChooseTest, PicksByModeThresholdAndOneDraw) {
    const ChooseCase& c = GetParam();
    HandBook hand(c.values);
    for (uint32_t state : {1u, 2u, 7u, 12345u, 99999u, 0xDEADBEEFu, 31u, 64u}) {
        SetRandomState(state);
        const CBookCell* chosen = hand.book.Choose(hand.book.m_pRoot, c.color, c.mode);
        ASSERT_NE(chosen, nullptr);
        const int index = c.draws ? c.order[PeekRandom(state) % c.order.size()] : c.order[0];
        EXPECT_EQ(chosen->m_nMove, index) << "state " << state;
        EXPECT_EQ(GetRandomState(), StateAfter(state, c.draws ? 1 : 0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookChooseTest,
    ::testing::Values(
        ChooseCase{"BlackBest", {40, 35, 20, -10}, BLACK, 1, {0}, false},
        ChooseCase{"BlackSmall", {40, 35, 20, -10}, BLACK, 2, {0, 1}, true},
        ChooseCase{"BlackMedium", {40, 35, 20, -10}, BLACK, 3, {0, 1, 2}, true},
        ChooseCase{"BlackLarge", {40, 35, 20, -10}, BLACK, 4, {0, 1, 2}, true},
        ChooseCase{"WhiteBest", {40, 35, 20, -10}, WHITE, 1, {3}, false},
        ChooseCase{"WhiteSmall", {40, 35, 20, -10}, WHITE, 2, {3}, true},
        ChooseCase{"WhiteMedium", {40, 35, 20, -10}, WHITE, 3, {3}, true},
        ChooseCase{
            "WhiteLargeIncludesExactlyThirtyBelow", {40, 35, 20, -10}, WHITE, 4, {3, 2}, true},
        ChooseCase{"TieGoesToTheFirstAdded", {50, 70, 70, 10}, BLACK, 1, {1}, false},
        // Selection sort with swaps: 30(b) 30(d) 10(c) 10(a), not the stable 30 30 10(a) 10(c).
        ChooseCase{"SwapOrderOfEqualValues", {10, 30, 10, 30}, BLACK, 4, {1, 3, 2, 0}, true},
        ChooseCase{"SingleChildNoDraw", {-60}, WHITE, 3, {0}, false},
        ChooseCase{"UnknownModeKeepsTheBestOnly", {20, 20, 19}, BLACK, 5, {0, 1}, true}),
    [](const ::testing::TestParamInfo<ChooseCase>& info) { return std::string(info.param.name); });

TEST(BookChoose, LeafAnswersNone) {
    HandBook hand({});
    const uint32_t state = GetRandomState();
    EXPECT_EQ(hand.book.Choose(hand.book.m_pRoot, BLACK, 4), nullptr);
    EXPECT_EQ(GetRandomState(), state);
}

// ---------------------------------------------------------------------------
// The opening steps.

class CQuiet : public IMessageHandler {
  public:
    int Show(const std::string&, const std::string&, unsigned) override { return IDOK; }
};

// A game position reached by a move line, with the side to move and its moves.
struct Game {
    explicit Game(const std::string& text) : line(MoveLine(text)) {
        board.Init();
        color = BLACK;
        for (size_t i = 0; line[i] != 0xFF; i++) {
            EXPECT_TRUE(board.CanPut(line[i], color)) << text;
            board.Put(line[i], color);
            if (board.HasMove(3 - color))
                color = 3 - color;
        }
        n = board.ListMoves(moves, color, -1, -1);
    }
    SOpeningInput Input(int bookMode, int study = 0, int firstPut = 2) const {
        SOpeningInput in;
        in.m_pBoard = &board;
        in.m_nColor = color;
        in.m_pMoveLine = line.data();
        in.m_pMoves = moves;
        in.m_nMoves = n;
        in.m_nBookMode = bookMode;
        in.m_nFirstPut = firstPut;
        in.m_bStudy = study;
        return in;
    }
    std::vector<uint8_t> line;
    CRevBoard board;
    int color;
    int moves[64];
    int n;
};

class OpeningStepsTest : public ::testing::Test {
  protected:
    OpeningStepsTest() : m_Book("/nonexistent/book.dat", "/nonexistent/book.txt") {
        // After f5 white has d6, f4, f6; the book knows d6 (black wins) and f6 (white wins).
        m_Book.Add(MoveLine("f5d6c3").data(), 2);
        m_Book.Add(MoveLine("f5f6e6").data(), -4);
        m_Book.CalcValue();
    }
    void SetUp() override { m_pOld = SetMessageHandler(&m_Quiet); }
    void TearDown() override { SetMessageHandler(m_pOld); }

    SOpeningAnswer Decide(const SOpeningInput& in) {
        for (int& e : m_nMoveEval)
            e = 12345;
        return COpeningSteps::Decide(m_Book, in, m_nMoveEval);
    }
    int CountMarked(int mark) const {
        int count = 0;
        for (int e : m_nMoveEval)
            count += e == mark;
        return count;
    }

    CBook m_Book{"/nonexistent/book.dat", "/nonexistent/book.txt"};
    int m_nMoveEval[64];
    CQuiet m_Quiet;
    IMessageHandler* m_pOld = nullptr;
};

TEST_F(OpeningStepsTest, NoMoveAndOnlyMove) {
    Game game("f5");
    SOpeningInput in = game.Input(1);
    in.m_nMoves = 0;
    SOpeningAnswer a = Decide(in);
    EXPECT_EQ(a.m_nMove, COpeningSteps::kNoMove);
    EXPECT_EQ(a.m_nResult, COpeningSteps::kOnlyMove);
    EXPECT_EQ(CountMarked(COpeningSteps::kNotEvaluated), 64);

    int only = 43;
    in.m_pMoves = &only;
    in.m_nMoves = 1;
    a = Decide(in);
    EXPECT_EQ(a.m_nMove, 43);
    EXPECT_EQ(a.m_nResult, COpeningSteps::kOnlyMove);
    EXPECT_EQ(a.m_bBookMove, 0);
    EXPECT_EQ(m_nMoveEval[43], COpeningSteps::kOnlyMove);
    EXPECT_EQ(CountMarked(COpeningSteps::kNotEvaluated), 63);
}

TEST_F(OpeningStepsTest, FirstMoveFollowsTheSetting) {
    Game game("");
    const int expected[4] = {19, 26, 37, 44};
    for (int firstPut = 0; firstPut < 4; firstPut++) {
        SetRandomState(5);
        const SOpeningAnswer a = Decide(game.Input(4, 0, firstPut));
        EXPECT_EQ(a.m_nMove, expected[firstPut]);
        EXPECT_EQ(a.m_nResult, 0);
        EXPECT_EQ(a.m_bBookMove, 0);
        for (int s : expected)
            EXPECT_EQ(m_nMoveEval[s], 0);
        EXPECT_EQ(CountMarked(COpeningSteps::kNotEvaluated), 60);
        EXPECT_EQ(GetRandomState(), 5u);
    }
    EXPECT_EQ(Decide(game.Input(4, 1, 0)).m_nMove, 19); // also in the study settings
}

TEST_F(OpeningStepsTest, BookMoveThroughTheD3Symmetry) {
    Game game("d3"); // white: c3, e3, c5; the book's f6 is c3 here and d6 is c5
    SetRandomState(77);
    const SOpeningAnswer a = Decide(game.Input(1));
    EXPECT_EQ(a.m_nMove, 18); // c3: the line white won, by 4 discs
    EXPECT_EQ(a.m_bBookMove, 1);
    EXPECT_EQ(a.m_nResult, -4);
    EXPECT_EQ(m_nMoveEval[18], -4);
    EXPECT_EQ(m_nMoveEval[34], 2);                         // c5
    EXPECT_EQ(m_nMoveEval[20], COpeningSteps::kNotInBook); // e3
    EXPECT_EQ(CountMarked(COpeningSteps::kNotEvaluated), 61);
    EXPECT_EQ(GetRandomState(), 77u);
}

// A book move's value is the mean result of the lines below it, in discs from
// black's side like a search's, for either side to move; the move is still
// chosen by the win rates.
TEST(OpeningStepsValueTest, BookValuesAreMeanResultsInDiscs) {
    CBook book("/nonexistent/book.dat", "/nonexistent/book.txt");
    book.Add(MoveLine("f5d6c3d3").data(), 10);
    book.Add(MoveLine("f5d6c3f4").data(), -30); // c3: win rate 0, mean -10
    book.Add(MoveLine("f5d6c5").data(), 20);    // c5: win rate 100, mean 20
    book.Add(MoveLine("f5f6e6").data(), -4);    // f6: win rate -100, mean -4
    book.CalcValue();                           // d6: win rate 33, mean 0
    struct Case {
        const char* line;
        const char* chosen;
        int result;
        std::vector<std::pair<const char*, int>> shown;
    };
    const Case cases[] = {
        {"f5d6", "c5", 20, {{"c3", -10}, {"c5", 20}}}, // black to move
        // White takes f6 by its win rate, though d6's games ended closer.
        {"f5", "f6", -4, {{"d6", 0}, {"f6", -4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Game game(c.line);
        int eval[64];
        const SOpeningAnswer a = COpeningSteps::Decide(book, game.Input(1), eval);
        EXPECT_EQ(a.m_nMove, ParseSquare(c.chosen));
        EXPECT_EQ(a.m_bBookMove, 1);
        EXPECT_EQ(a.m_nResult, c.result);
        for (const auto& [square, value] : c.shown)
            EXPECT_EQ(eval[ParseSquare(square)], value) << square;
    }
}

TEST_F(OpeningStepsTest, RandomModesDrawOnceAmongTheCandidates) {
    Game game("f5"); // white to move: f6 (value -100 -> 100 for white), d6 (100 -> -100)
    for (int mode = 2; mode <= 5; mode++) {
        SetRandomState(3);
        const SOpeningAnswer a = Decide(game.Input(mode));
        EXPECT_EQ(a.m_nMove, 45) << "mode " << mode;
        EXPECT_EQ(a.m_bBookMove, 1);
        EXPECT_EQ(GetRandomState(), StateAfter(3, 1)) << "mode " << mode;
    }
}

TEST_F(OpeningStepsTest, NoBookModeMarksNothingAndDrawsNothing) {
    Game game("f5");
    SetRandomState(3);
    const SOpeningAnswer a = Decide(game.Input(0));
    EXPECT_EQ(a.m_nMove, COpeningSteps::kSearch);
    EXPECT_EQ(a.m_bBookMove, 0);
    EXPECT_EQ(CountMarked(COpeningSteps::kNotEvaluated), 64);
    EXPECT_EQ(GetRandomState(), 3u);
}

TEST_F(OpeningStepsTest, LineEndingAtALeafOrMissingLeavesItToTheSearch) {
    Game leaf("f5d6c3");
    SetRandomState(3);
    SOpeningAnswer a = Decide(leaf.Input(4));
    EXPECT_EQ(a.m_nMove, COpeningSteps::kSearch);
    EXPECT_EQ(CountMarked(COpeningSteps::kNotInBook), leaf.n);
    EXPECT_EQ(GetRandomState(), 3u);

    Game outside("f5f4");
    a = Decide(outside.Input(4));
    EXPECT_EQ(a.m_nMove, COpeningSteps::kSearch);
    EXPECT_EQ(CountMarked(COpeningSteps::kNotEvaluated), 64);

    SOpeningInput noLine = leaf.Input(4);
    noLine.m_pMoveLine = nullptr;
    EXPECT_EQ(Decide(noLine).m_nMove, COpeningSteps::kSearch);
}

TEST_F(OpeningStepsTest, BookSquareThatIsNotLegalIsNeverPlayed) {
    m_Book.Add(MoveLine("f5a1").data(), -60); // as a damaged book file could hold it
    m_Book.CalcValue();
    m_Book.Find(MoveLine("f5f6").data())->m_nValue = -50; // so that white ranks a1 first
    Game game("f5");
    const SOpeningAnswer a = Decide(game.Input(1));
    EXPECT_EQ(a.m_nMove, COpeningSteps::kSearch);
    EXPECT_EQ(a.m_bBookMove, 0);
    EXPECT_EQ(m_nMoveEval[45], -4); // f6's line, whatever its win rate
    EXPECT_EQ(m_nMoveEval[ParseSquare("f4")], COpeningSteps::kNotInBook);
}

TEST_F(OpeningStepsTest, StudySettingsPlayRandomMovesUpToMoveEightAndNoBookAfter) {
    Game early("f5");
    for (uint32_t state : {1u, 2u, 3u, 4u}) {
        SetRandomState(state);
        const SOpeningAnswer a = Decide(early.Input(1, 1));
        EXPECT_EQ(a.m_nMove, early.moves[PeekRandom(state) % early.n]);
        EXPECT_EQ(a.m_nResult, 0);
        EXPECT_EQ(a.m_bBookMove, 0);
        EXPECT_EQ(m_nMoveEval[a.m_nMove], 0);
        EXPECT_EQ(CountMarked(COpeningSteps::kNotEvaluated), 63);
        EXPECT_EQ(GetRandomState(), StateAfter(state, 1));
    }

    const std::string eight = "f5d6c3d3c4f4f6f3"; // move number 9 next
    m_Book.Add(MoveLine(eight + "e6").data(), 2);
    m_Book.CalcValue();
    Game late(eight);
    ASSERT_EQ(late.board.m_nMoveNo, 9);
    SetRandomState(3);
    EXPECT_EQ(Decide(late.Input(1, 1)).m_nMove, COpeningSteps::kSearch);
    EXPECT_EQ(CountMarked(COpeningSteps::kNotEvaluated), 64);
    EXPECT_EQ(GetRandomState(), 3u);
    EXPECT_EQ(Decide(late.Input(1, 0)).m_nMove, ParseSquare("e6"));
}

// With the computer on both sides, from move number 8 on, the book is open one
// time in four, by a draw made before anything else.
TEST_F(OpeningStepsTest, ComputerGamesOpenTheBookOneTimeInFourFromMoveEight) {
    const std::string seven = "f5d6c3d3c4f4f6";
    m_Book.Add(MoveLine(seven + "f3").data(), 2);
    m_Book.CalcValue();
    Game game(seven);
    ASSERT_EQ(game.board.m_nMoveNo, 8);
    int open = 0;
    for (uint32_t state = 1; state <= 40; state++) {
        SetRandomState(state);
        const SOpeningAnswer a = Decide(game.Input(5));
        const bool allowed = PeekRandom(state) % 4 == 0;
        open += allowed;
        EXPECT_EQ(a.m_nMove, allowed ? ParseSquare("f3") : COpeningSteps::kSearch);
        EXPECT_EQ(CountMarked(COpeningSteps::kNotEvaluated), allowed ? 64 - game.n : 64);
        EXPECT_EQ(GetRandomState(), StateAfter(state, 1)); // one child: Choose draws nothing
    }
    EXPECT_GT(open, 0);
    EXPECT_LT(open, 40);

    Game before("f5d6c3d3c4f4"); // move number 7: no draw
    m_Book.Add(MoveLine("f5d6c3d3c4f4f6").data(), 2);
    SetRandomState(9);
    EXPECT_EQ(Decide(before.Input(5)).m_nMove, ParseSquare("f6"));
    EXPECT_EQ(GetRandomState(), 9u);
}

} // namespace
