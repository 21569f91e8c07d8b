// The study dialog's replay of game records, the registration into the
// statistics and the book, saving, the status lines and the report routing.
#include <cstring>
#include <regex>

#include "StudyFixture.h"

using namespace study_test;

namespace {

// One row of the table: a line, the reader it goes to, and the state expected afterwards. The move
// number is one more than the moves played, so three moves give 4. Rows that must be refused carry
// 0 in the last two fields, which are not looked at then.
struct ReplayCase {
    const char* name;
    std::string line;
    bool testLine; // ReadTestLine instead of ReplayRecord
    bool read;
    int moveNo; // final move number when read
    int color;  // colour to move when read
};

std::vector<ReplayCase> ReplayCases() {
    // Sixty moves fill the board, so the row that appends A1A1B2 shows that reading ends there:
    // the taken squares behind it must not make the line fail.
    const std::string full = FirstMoves(kGame24, 60);
    return {
        {"MarginAfterSpace", "F5D6C3 12", false, true, 4, WHITE},
        {"SmallLetters", "f5d6c3", false, true, 4, WHITE},
        {"TrailingBlanks", "f5d6c3 \t\r\n", false, true, 4, WHITE},
        {"Empty", "", false, true, 1, BLACK},
        {"SpaceEndsMoves", "F5 D6", false, true, 2, WHITE},
        {"OddCharacter", "F5D6C", false, false, 0, 0},
        {"SquareTaken", "F5F5", false, false, 0, 0},
        {"IllegalMove", "A1", false, false, 0, 0},
        {"BadColumn", "I5", false, false, 0, 0},
        {"BadRow", "F9", false, false, 0, 0},
        {"SurplusAfterEnd", full + "A1A1B2", false, true, 61, WHITE},
        {"TestLineSpaceIsNoEnd", "F5 D6", true, false, 0, 0},
        {"TestLineTrailingSpace", "F5D6C3 ", true, true, 4, WHITE},
        {"TestLineSmall", "f5d6c3", true, true, 4, WHITE},
        {"TestLineOdd", "F5D6C", true, false, 0, 0},
        {"TestLineTaken", "F5F5", true, false, 0, 0},
        {"TestLineEmpty", "", true, true, 1, BLACK},
    };
}

void CheckReplay(CBookStudy& study, const ReplayCase& c);

} // namespace

// One study for the whole table: building the engine is what takes time.
TEST_F(StudyFixture, ReplayReadsTheLinesItShould) {
    // The study is not reset between rows, so a reader has to begin from the starting position
    // itself. The empty line right after a three-move row would otherwise not give move number 1.
    for (const ReplayCase& c : ReplayCases())
        CheckReplay(*m_pStudy, c);
}

namespace {
void CheckReplay(CBookStudy& study, const ReplayCase& c) {
    SCOPED_TRACE(c.name);
    const bool read = c.testLine ? study.ReadTestLine(c.line) : study.ReplayRecord(c.line);
    // A failed ASSERT leaves only this helper, so the remaining rows of the table still run.
    ASSERT_EQ(read, c.read);
    if (!c.read)
        return;
    EXPECT_EQ(study.m_board.m_nMoveNo, c.moveNo);
    // At 61 the board is full and nobody is to move, so the colour in such a row is not compared.
    if (c.moveNo < 61) {
        EXPECT_EQ(study.m_nColor, c.color);
    }
    // The text record rebuilt from the recorded moves gives the moves read back.
    std::string moves = study.MakeTextRecord();
    std::string expected;
    for (char ch : c.line) {
        // A blank ends the moves for ReplayRecord, so a margin behind it stays out of the
        // expectation. For ReadTestLine the blanks are merely skipped here.
        if (ch == ' ' && !c.testLine)
            break;
        if (!std::isspace(static_cast<unsigned char>(ch)))
            expected += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    // Cuts off what was read past the end of the game: move number 61 keeps 120 characters and
    // drops A1A1B2, and move number 4 keeps 6.
    expected = expected.substr(0, 2 * static_cast<size_t>(c.moveNo - 1));
    // Upper case on both sides, because the rows spell the same moves in either case and only the
    // squares are compared here.
    for (char& ch : moves)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(moves, expected);
}
} // namespace

TEST_F(StudyFixture, ReplayRecordsEveryPositionBeforeEachMove) {
    CBookStudy& study = *m_pStudy;
    ASSERT_TRUE(study.ReplayRecord(kGame38));
    EXPECT_EQ(study.m_board.m_nMoveNo, 61);
    EXPECT_EQ(study.m_board.m_nBlack - study.m_board.m_nWhite, 38);
    // Here the case of the letters counts too, unlike in CheckReplay.
    EXPECT_EQ(study.MakeTextRecord() + " 38", kGame38);
    // Replaying the position before each move and the move itself gives the next position.
    for (int k = 1; k <= 60; k++) {
        // m_cMoveNo is indexed by square and holds the move number, so the square of move k has to
        // be searched for. If no square holds k, the -1 stops the test before it is used as a
        // square.
        int square = -1;
        for (int s = 0; s < 64; s++)
            if (study.m_cMoveNo[s] == k)
                square = s;
        ASSERT_GE(square, 0) << k;
        // Works on a copy, so that Put leaves the recorded history as it was.
        CRevBoard board = study.m_BoardBefore[k];
        EXPECT_EQ(board.m_nMoveNo, k);
        ASSERT_TRUE(board.CanPut(square, study.m_cMover[k])) << k;
        board.Put(square, study.m_cMover[k]);
        // Move 60 has no recorded position after it; the final board takes its place.
        const CRevBoard& next = k < 60 ? study.m_BoardBefore[k + 1] : study.m_board;
        EXPECT_EQ(0, std::memcmp(board.m_cCell, next.m_cCell, 64)) << k;
    }
}

TEST_F(StudyFixture, ReplayFollowsPasses) {
    // The last two moves of this game are both black's: white had to pass.
    const std::string game = "F5d6C5f4E7b6B4c6C7e6D7c4E3f6B7d3F3e2A6e8B5a3G3g5F8g8F7a5F2h3E1g4C3d2D"
                             "1c2A4a7B3a2B2a8B8g6H4h5G2h1H2f1G1c1A1c8D8b1H8g7H7H6 -16";
    ASSERT_TRUE(m_pStudy->ReplayRecord(game));
    EXPECT_EQ(m_pStudy->m_board.m_nMoveNo, 61);
    // Colours alternate up to move 59, so a replay that merely alternated would give move 60 to
    // white.
    EXPECT_EQ(m_pStudy->m_cMover[59], BLACK);
    EXPECT_EQ(m_pStudy->m_cMover[60], BLACK);
    EXPECT_EQ(m_pStudy->m_board.m_nBlack - m_pStudy->m_board.m_nWhite, -16);
}

TEST_F(StudyFixture, RegisterGameTakesThePositionsBeforeMoves8ToTheSecondToLast) {
    CBookStudy& study = *m_pStudy;
    // A game of n moves gives n - 8 positions once n exceeds 8: 9 moves give only the one before
    // move 8, and 60 moves give those before moves 8 to 59, which is 52.
    const struct {
        std::string line;
        long long positions;
    } cases[] = {
        {"F5D6C3 12", 0},
        {FirstMoves(kGame24, 8), 0},
        {FirstMoves(kGame24, 9), 1},
        {FirstMoves(kGame24, 10), 2},
        {kGame24, 52},
    };
    // The statistics keep adding up over the cases, so each case is measured by the difference
    // from the total before it.
    long long before = TotalPoints(study.m_perf);
    for (const auto& c : cases) {
        ASSERT_TRUE(study.ReplayRecord(c.line));
        // RegisterGame takes the game that the replay left in the study, so the replay has to come
        // first.
        study.RegisterGame(study.m_board.GetWinner());
        const long long now = TotalPoints(study.m_perf);
        EXPECT_EQ(now - before, c.positions * kPointsPerPosition) << c.line;
        before = now;
    }
}

TEST_F(StudyFixture, PerfRegistrationCountsEveryGameEachTime) {
    CBookStudy& study = *m_pStudy;
    const std::string path = m_strDir + "games.txt";
    // Mixes both line endings with a comment line and an unplayable line. The comment is passed
    // over silently, while the unplayable line gives a message, line break included, and does not
    // keep the game after it from being registered.
    WriteBytes(path, std::string("# learning log\r\n") + kGame24 + "\r\nF5F5\n" + kGame0 + "\n");
    ASSERT_TRUE(study.RegisterPerf(path));
    EXPECT_EQ(
        m_Messages.m_Texts,
        (std::vector<std::string>{"[F5F5\n]はうまく読みこめませんでした。", "読み込み・登録終了"}));
    EXPECT_EQ(TotalPoints(study.m_perf), 2 * 52 * kPointsPerPosition);

    // No duplicate check: a second registration counts the games again.
    m_Messages.m_Texts.clear();
    ASSERT_TRUE(study.RegisterPerf(path));
    EXPECT_EQ(TotalPoints(study.m_perf), 4 * 52 * kPointsPerPosition);

    // A draw gives each side one point per update: the same points, spread.
    CBookStudy other(&m_View, &m_Queue);
    WriteBytes(path, std::string(kGame0) + "\n");
    ASSERT_TRUE(other.RegisterPerf(path));
    EXPECT_EQ(TotalPoints(other.m_perf), 52 * kPointsPerPosition);
}

TEST_F(StudyFixture, RegistrationRefusesWhatItCannotRead) {
    CBookStudy& study = *m_pStudy;
    const std::string missing = m_strDir + "missing.txt";
    EXPECT_FALSE(study.RegisterPerf(missing));
    EXPECT_FALSE(study.RegisterBook(missing));
    EXPECT_EQ(m_Messages.m_Texts,
              (std::vector<std::string>{missing + "が開けません。", missing + "が開けません。"}));

    // A cancelled file dialog (empty path) does nothing at all.
    m_Messages.m_Texts.clear();
    EXPECT_FALSE(study.RegisterPerf(""));
    EXPECT_FALSE(study.RegisterBook(""));
    EXPECT_TRUE(m_Messages.m_Texts.empty());

    // The dialog refused the values of its controls: nothing is read.
    WriteBytes(m_strDir + "games.txt", std::string(kGame24) + "\n");
    m_View.m_bAccept = false;
    EXPECT_FALSE(study.RegisterPerf(m_strDir + "games.txt"));
    EXPECT_EQ(TotalPoints(study.m_perf), 0);
}

TEST_F(StudyFixture, BookRegistrationSkipsLinesAlreadyKnownAndShowsTheBookLine) {
    CBookStudy& study = *m_pStudy;
    // An empty book already shows one cell and one line, because its root counts as both. With
    // three games in it the line count is 3, not 4.
    EXPECT_EQ(study.m_strBook, "セル数:1 手数:1 理論値:0MB 実際:3MB セル:8byte ");
    EXPECT_EQ(study.m_strHash, "0/1048576 (  0%)");

    const std::string path = m_strDir + "games.txt";
    WriteBytes(path, std::string("# 2026/12/15 4:58 --------------------\r\n") + kGame24 + "\r\n" +
                         kGame38 + "\r\n" + kGame0 + "\r\n");
    ASSERT_TRUE(study.RegisterBook(path));
    EXPECT_EQ(m_Messages.m_Texts.back(), "読み込み・登録終了");
    EXPECT_EQ(CBook::CountLine(study.m_engine.m_Book.m_pRoot), 3);
    const int cells = study.m_engine.m_Book.CountCell();
    const std::string line = study.m_strBook;
    EXPECT_EQ(line, "セル数:" + std::to_string(cells) + " 手数:3 理論値:0MB 実際:3MB セル:8byte ");

    // Unlike the statistics, the book does not grow when the same games are registered again.
    ASSERT_TRUE(study.RegisterBook(path));
    EXPECT_EQ(study.m_engine.m_Book.CountCell(), cells);
    EXPECT_EQ(study.m_strBook, line);
}

// BOOK登録 keeps the first 30 moves of each game, the leaf carrying the
// game's final result; m_nBookMoves 0 keeps whole games.
TEST_F(StudyFixture, BookRegistrationKeepsTheOpeningOfEachGame) {
    CBookStudy& study = *m_pStudy;
    const std::string path = m_strDir + "games.txt";
    WriteBytes(path, std::string(kGame38) + "\r\n" + kGame24 + "\r\n");
    EXPECT_EQ(study.m_nBookMoves, 30);
    for (int moves : {30, 0}) {
        SCOPED_TRACE(moves);
        study.m_nBookMoves = moves;
        // Empties the book so that the second pass is not judged on lines left by the first.
        study.m_engine.m_Book.Reset();
        ASSERT_TRUE(study.RegisterBook(path));
        const CBook& book = study.m_engine.m_Book;
        EXPECT_EQ(CBook::CountLine(book.m_pRoot), 2);
        const int kept = moves == 0 ? 60 : moves;
        for (const auto& [game, result] : {std::pair{kGame38, 38}, std::pair{kGame24, 24}}) {
            // Find takes the squares as bytes ended by 0xFF. The temporary vector lives until the
            // end of this statement, long enough for the call.
            const CBookCell* leaf =
                book.Find(test_support::MoveLine(FirstMoves(game, kept)).data());
            ASSERT_NE(leaf, nullptr);
            // No child means that the line stops here; a whole game stored in the 30-move pass
            // would fail this.
            EXPECT_EQ(leaf->m_nChild, 0);
            EXPECT_EQ(leaf->m_nResult, result);
        }
    }
}

TEST_F(StudyFixture, SaveAndTextKeepBookAndStatisticsForTheNextDialog) {
    CBookStudy& study = *m_pStudy;
    const std::string path = m_strDir + "games.txt";
    WriteBytes(path, std::string(kGame24) + "\n" + kGame38 + "\n");
    ASSERT_TRUE(study.RegisterPerf(path));
    ASSERT_TRUE(study.RegisterBook(path));
    m_Messages.m_Texts.clear();

    ASSERT_TRUE(study.SaveAll());
    ASSERT_TRUE(study.WriteTextAll());
    EXPECT_EQ(m_Messages.m_Texts, (std::vector<std::string>{"保存終了", "出力終了"}));
    EXPECT_FALSE(ReadBytes(m_strDir + "data/book.txt").empty());
    EXPECT_FALSE(ReadBytes(m_strDir + "data/perf.txt").empty());

    // The new study is given no data by the test, so whatever matches here was loaded from the
    // saved files.
    CBookStudy reopened(&m_View, &m_Queue);
    EXPECT_EQ(reopened.m_strBook, study.m_strBook);
    for (int t = 0; t < 10; t++) {
        // Keeps the comparison below from passing on two empty tables.
        EXPECT_GT(study.m_perf.m_aPart[t]->m_nEntry, 0);
        EXPECT_EQ(reopened.m_perf.m_aPart[t]->m_nEntry, study.m_perf.m_aPart[t]->m_nEntry) << t;
    }

    // A failed save is not reported as done.
    std::filesystem::remove_all(m_strDir + "data");
    // An ordinary file now has the directory's name, so nothing can be created beneath it.
    WriteBytes(m_strDir + "data", "not a directory");
    m_Messages.m_Texts.clear();
    EXPECT_FALSE(study.SaveAll());
    EXPECT_FALSE(m_Messages.m_Texts.empty());
    EXPECT_NE(m_Messages.m_Texts.back(), "保存終了");
}

TEST_F(StudyFixture, ReportsReachTheirRunModeOnlyWhileRunning) {
    CBookStudy& study = *m_pStudy;
    CRevEngine& engine = study.m_engine;
    const intptr_t self = reinterpret_cast<intptr_t>(&engine);
    const uint32_t serial = engine.GetSerial();

    // Idle: reports are ignored.
    study.OnEngineMessage(WM_ENGINE_RESULT, self, MakeEngineMessage(serial, 37));
    study.OnEngineMessage(WM_ENGINE_PROGRESS, self, MakeEngineMessage(serial, 50));
    EXPECT_TRUE(m_Messages.m_Texts.empty());
    EXPECT_TRUE(study.m_strProgress.empty());

    // Running in no known mode: the result is refused with a message.
    study.m_bRunning = 1;
    study.m_nRunMode = 0;
    study.OnEngineMessage(WM_ENGINE_RESULT, self, MakeEngineMessage(serial, 37));
    study.m_nRunMode = 7;
    study.OnResult(37);
    EXPECT_EQ(m_Messages.m_Texts,
              (std::vector<std::string>{"未定義のm_nRunMode", "未定義のm_nRunMode"}));

    // Reports of another engine or of a retired search are dropped.
    m_Messages.m_Texts.clear();
    // The study still counts as running in unknown mode 7, so either report would bring up the
    // refusal message if it got through. The empty log therefore proves that both were dropped.
    study.OnEngineMessage(WM_ENGINE_RESULT, self + 8, MakeEngineMessage(serial, 37));
    study.OnEngineMessage(WM_ENGINE_RESULT, self, MakeEngineMessage(serial + 1, 37));
    EXPECT_TRUE(m_Messages.m_Texts.empty());

    // The progress line shows the figures the engine published with its
    // report, not what its worker has moved on to since.
    engine.m_nCurBest = 37;
    engine.m_nCurValue = -3;
    engine.m_nCurDepth = 5;
    engine.m_nCurMove = 19;
    // Report fixes the figures at this point; the later move 20 and value 4 must not appear in the
    // line.
    engine.Report(42);
    engine.m_nCurMove = 20;
    engine.m_nCurValue = 4;
    study.m_nGame = 4;
    study.OnEngineMessage(WM_ENGINE_PROGRESS, self, MakeEngineMessage(serial, 42));
    EXPECT_EQ(study.m_strProgress, "●番 01手目( 42%) 最善手:37 評価:  -3 階層: 5 探索位置:19");
    EXPECT_EQ(study.m_strGame, "4");
    // Only the last digit is left open, which allows up to nine seconds.
    EXPECT_TRUE(std::regex_match(study.m_strTime, std::regex(R"(0:00:0\d)"))) << study.m_strTime;
    EXPECT_EQ(m_View.m_strLastGame, "4");
    study.m_bRunning = 0;
}

TEST_F(StudyFixture, BoardBenchmarkShowsBothTimes) {
    // The negative start values make the checks fail if the benchmark does not fill in its
    // results.
    double put = -1, undo = -1;
    m_pStudy->RunBoardBenchmark(&put, &undo);
    ASSERT_EQ(m_Messages.m_Texts.size(), 2u);
    EXPECT_GT(put, 0);
    EXPECT_GT(undo, 0);
    char expected[32];
    // The same format as the message, so the texts can be compared exactly; the put time is shown
    // first and the undo time second.
    std::snprintf(expected, sizeof expected, "%f", put);
    EXPECT_EQ(m_Messages.m_Texts[0], expected);
    std::snprintf(expected, sizeof expected, "%f", undo);
    EXPECT_EQ(m_Messages.m_Texts[1], expected);
}
