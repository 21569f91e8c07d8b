// The regression data files: which stages each game feeds, the columns and
// their widths, the line numbers of bad lines, and the failures.
#include <regex>
#include <sstream>

#include "StudyFixture.h"

using namespace study_test;

namespace {

// The position after the first n moves of a text record, played on a plain board.
CRevBoard PlayMoves(const std::string& moves, int n) {
    CRevBoard board;
    board.Init();
    // n must not exceed the moves in the text. The colour comes from the letter's case, not from
    // taking turns, so a game with passes needs no special step.
    for (int i = 0; i < n; i++) {
        const char letter = moves[2 * static_cast<size_t>(i)];
        const int colour = std::isupper(static_cast<unsigned char>(letter)) ? BLACK : WHITE;
        board.Put(ParseSquare(moves.c_str() + 2 * i), colour);
    }
    return board;
}

// Black's corners less white's: two black and one white give 1.
int Corners(const CRevBoard& board) {
    int n = 0;
    for (int s : {0, 7, 56, 63})
        n += board.m_cCell[s] == BLACK ? 1 : board.m_cCell[s] == WHITE ? -1 : 0;
    return n;
}

// Stops at the first text that is not a number, so callers check the count before they use an
// index.
std::vector<double> Numbers(const std::string& line) {
    std::vector<double> out;
    std::istringstream in(line);
    double x;
    while (in >> x)
        out.push_back(x);
    return out;
}

// dir must end with a slash; mode A and stage 20 give A20.txt.
std::string StageFile(const std::string& dir, char mode, int k) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%02d.txt", mode, k);
    return dir + name;
}

} // namespace

TEST_F(StudyFixture, RegressionFilesTakeEveryStageOfEveryGame) {
    const std::string dir = m_strDir + "stat/";
    std::filesystem::create_directories(dir);
    const std::string input = m_strDir + "games.txt";
    // A game of n moves feeds stages 20 to n - 1, at most 59. The 60-move game reaches all 40
    // stages and the 20-move game reaches none, so its line adds no row anywhere.
    const std::string full = FirstMoves(kGame38, 60);
    const std::string moves21 = FirstMoves(kGame24, 21);
    const std::string moves22 = FirstMoves(kGame0, 22);
    WriteBytes(input, std::string("# comment\n") + kGame38 + "\n" + FirstMoves(kGame24, 20) + "\n" +
                          moves21 + "\n" + moves22 + "\nF5F5\n");
    ASSERT_TRUE(m_pStudy->MakeRegressionFiles(input, dir));
    EXPECT_EQ(m_Messages.m_Texts,
              (std::vector<std::string>{"[F5F5\n]はうまく読みこめませんでした。(6行目)",
                                        "統計データファイル作成終了"}));

    const CRevBoard end21 = PlayMoves(moves21, 21);
    const CRevBoard end22 = PlayMoves(moves22, 22);
    const std::regex aLine(R"(( *-?\d+\.\d{4} ){14} *-?\d+)");
    const std::regex bLine(R"(( *-?\d+\.\d{4} ){5} *-?\d+)");
    for (int k = 20; k <= 59; k++) {
        SCOPED_TRACE(k);
        bool crlfA = false, crlfB = false;
        const std::vector<std::string> a = ReadCrLfLines(StageFile(dir, 'A', k), &crlfA);
        const std::vector<std::string> b = ReadCrLfLines(StageFile(dir, 'B', k), &crlfB);
        EXPECT_TRUE(crlfA && crlfB);
        // The full game feeds every stage; the 21-move game stage 20; the 22-move game 20 and 21.
        const size_t expected = k == 20 ? 3 : k == 21 ? 2 : 1;
        ASSERT_EQ(a.size(), expected);
        ASSERT_EQ(b.size(), expected);
        for (size_t i = 0; i < expected; i++) {
            // Each term takes 8 characters and a space, and the closing margin 5: 14 * 9 + 5 = 131
            // for A, 5 * 9 + 5 = 50 for B. The patterns below check the form of the numbers within
            // those widths.
            EXPECT_EQ(a[i].size(), 14u * 9 + 5);
            EXPECT_EQ(b[i].size(), 5u * 9 + 5);
            EXPECT_TRUE(std::regex_match(a[i], aLine)) << a[i];
            EXPECT_TRUE(std::regex_match(b[i], bLine)) << b[i];
        }
        // The position before move k of the full game: corners, mobility and the margin.
        const CRevBoard before = PlayMoves(full, k - 1);
        // Rows keep the order of the input, so row 0 is the full game at every stage. Its last
        // column is the final margin of 38, the same at each stage, while the other terms change
        // with the position.
        const std::vector<double> terms = Numbers(a[0]);
        ASSERT_EQ(terms.size(), 15u);
        EXPECT_EQ(terms[0], Corners(before));
        EXPECT_EQ(terms[3], before.CountMoves(BLACK) - before.CountMoves(WHITE));
        EXPECT_EQ(terms[14], 38);
        const std::vector<double> simple = Numbers(b[0]);
        ASSERT_EQ(simple.size(), 6u);
        // The B files share their first four terms with the A files.
        for (int t = 0; t < 4; t++)
            EXPECT_EQ(simple[t], terms[t]) << t;
        EXPECT_EQ(simple[5], 38);
        if (k == 20) {
            // A game that breaks off early is scored by the disc difference where it stops.
            EXPECT_EQ(Numbers(a[1])[14], end21.m_nBlack - end21.m_nWhite);
            EXPECT_EQ(Numbers(a[2])[14], end22.m_nBlack - end22.m_nWhite);
        }
        if (k == 21) {
            // The 21-move game has no row at stage 21, so the 22-move game moves up to row 1.
            EXPECT_EQ(Numbers(b[1])[5], end22.m_nBlack - end22.m_nWhite);
        }
    }
}

TEST_F(StudyFixture, RegressionFilesFailCleanly) {
    const std::string dir = m_strDir + "stat/";
    std::filesystem::create_directories(dir);
    const std::string input = m_strDir + "games.txt";

    // Only comments: 80 empty files and the closing message.
    WriteBytes(input, "# one\n# two\n");
    ASSERT_TRUE(m_pStudy->MakeRegressionFiles(input, dir));
    EXPECT_EQ(m_Messages.m_Texts, std::vector<std::string>{"統計データファイル作成終了"});
    for (int k = 20; k <= 59; k++) {
        EXPECT_TRUE(std::filesystem::exists(StageFile(dir, 'A', k)));
        EXPECT_EQ(std::filesystem::file_size(StageFile(dir, 'B', k)), 0u);
    }

    // Missing input: nothing written.
    m_Messages.m_Texts.clear();
    EXPECT_FALSE(m_pStudy->MakeRegressionFiles(m_strDir + "none.txt", dir));
    EXPECT_EQ(m_Messages.m_Texts,
              std::vector<std::string>{m_strDir + "none.txt" + "が開けません。"});

    // An output file that cannot be created.
    m_Messages.m_Texts.clear();
    std::filesystem::remove(StageFile(dir, 'B', 31));
    // A directory under the output's name makes opening it for writing fail.
    std::filesystem::create_directory(StageFile(dir, 'B', 31));
    WriteBytes(input, std::string(kGame38) + "\n");
    EXPECT_FALSE(m_pStudy->MakeRegressionFiles(input, dir));
    EXPECT_EQ(m_Messages.m_Texts,
              std::vector<std::string>{StageFile(dir, 'B', 31) + "が書き込みオープンできません"});
    // The game would feed stage 20, yet A20.txt is empty: the failure comes before any row is
    // written.
    EXPECT_EQ(std::filesystem::file_size(StageFile(dir, 'A', 20)), 0u);

    // The regression over the files of one game: each stage has one observation.
    std::filesystem::remove(StageFile(dir, 'B', 31));
    ASSERT_TRUE(m_pStudy->MakeRegressionFiles(input, dir));
    m_Messages.m_Texts.clear();
    ASSERT_TRUE(m_pStudy->RunRegression(dir));
    // One result line for each stage from 20 to 59, even though each fit has a single row for 14
    // or 5 unknowns.
    EXPECT_EQ(ReadCrLfLines(dir + "A_Result.txt").size(), 40u);
    EXPECT_EQ(ReadCrLfLines(dir + "B_Result.txt").size(), 40u);
}
