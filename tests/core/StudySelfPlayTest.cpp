// The self-play learning loop: the learning log and the statistics of a short
// run agree, every logged game is a legal, finished game with its margin, a
// stopped run is neither logged nor registered, and a log that cannot be
// opened leaves the dialog idle.
#include <cstdint>
#include <cstdio>
#include <regex>

#include "StudyFixture.h"

using namespace study_test;

namespace {

const std::regex kHeader(R"(# \d{4}/\d{1,2}/\d{1,2} \d{1,2}:\d{1,2} -{20})");

// Checks one logged game: it replays to a finished game whose margin is the one logged.
void CheckGameLine(CBookStudy& replay, const std::string& line) {
    SCOPED_TRACE(line);
    ASSERT_TRUE(std::regex_match(line, std::regex(R"(([A-H][1-8]|[a-h][1-8])+ -?\d+)")));
    ASSERT_TRUE(replay.ReplayRecord(line));
    CRevBoard& board = replay.m_board;
    EXPECT_TRUE(board.m_nMoveNo == 61 ||
                (board.LegalMask(BLACK) == 0 && board.LegalMask(WHITE) == 0));
    EXPECT_EQ(std::to_string(board.m_nBlack - board.m_nWhite), line.substr(line.find(' ') + 1));
    EXPECT_EQ(replay.MakeTextRecord(), line.substr(0, line.find(' ')));
}

} // namespace

TEST_F(StudyFixture, QuickRunLogsAndRegistersTheSameGames) {
    CBookStudy& study = *m_pStudy;
    study.m_strRecordFile = m_strDir + "record.txt";
    study.m_nLearnLevel = 1;
    ASSERT_TRUE(study.StartLearning());
    EXPECT_TRUE(study.IsRunning());
    EXPECT_EQ(m_View.m_Enabled, std::vector<bool>{true});
    ASSERT_TRUE(Pump([&] { return study.m_nGame >= 3; }));
    study.StopRun();
    EXPECT_FALSE(study.IsRunning());
    EXPECT_EQ(m_View.m_Enabled.back(), false);
    EXPECT_EQ(m_View.m_strLastGame, "3");

    bool crlf = false;
    const std::vector<std::string> lines = ReadCrLfLines(study.m_strRecordFile, &crlf);
    EXPECT_TRUE(crlf);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(std::regex_match(lines[0], kHeader)) << lines[0];
    CBookStudy replay(&m_View, &m_Queue);
    for (size_t i = 1; i < lines.size(); i++) {
        CheckGameLine(replay, lines[i]);
        EXPECT_EQ(lines[i].substr(0, 2), "F5");
    }

    // Registering the log in another dialog gives the same statistics.
    ASSERT_TRUE(replay.RegisterPerf(study.m_strRecordFile));
    EXPECT_GT(TotalPoints(study.m_perf), 0);
    EXPECT_EQ(TotalPoints(replay.m_perf), TotalPoints(study.m_perf));
    ASSERT_TRUE(study.m_perf.SaveFile(m_strDir + "a.dat"));
    ASSERT_TRUE(replay.m_perf.SaveFile(m_strDir + "b.dat"));
    EXPECT_EQ(ReadBytes(m_strDir + "a.dat"), ReadBytes(m_strDir + "b.dat"));
}

TEST_F(StudyFixture, StudySettingsOpenWithF5AndRandomMoves) {
    // The opening moves up to move 8 need no search, so they come at once.
    CBookStudy& study = *m_pStudy;
    study.m_strRecordFile = m_strDir + "record.txt";
    ASSERT_TRUE(study.StartLearning());
    EXPECT_EQ(study.m_engine.GetRequest().m_bStudy, 1);
    EXPECT_EQ(study.m_nLevel, 7);
    EXPECT_EQ(study.m_bRandom, 1);
    ASSERT_TRUE(Pump([&] { return study.m_board.m_nMoveNo >= 9; }, 30));
    study.StopRun();
    EXPECT_EQ(study.m_cMoveNo[ParseSquare("f5")], 1);
    EXPECT_EQ(study.m_cMover[1], BLACK);
    // Moves 2 to 8 alternate (no pass is possible so early) and are legal: the text record replays.
    const std::string moves = study.MakeTextRecord();
    ASSERT_GE(moves.size(), 16u);
    CBookStudy& replay = study;
    ASSERT_TRUE(replay.ReplayRecord(moves.substr(0, 16)));
    for (int k = 1; k <= 8; k++)
        EXPECT_EQ(replay.m_cMover[k], k % 2 == 1 ? BLACK : WHITE) << k;
}

// The progress and table lines shown during a run come from the engine's
// reports: the table line counts the entries the running search wrote.
TEST_F(StudyFixture, ProgressShowsTheSearchAndItsTable) {
    CBookStudy& study = *m_pStudy;
    study.m_strRecordFile = m_strDir + "record.txt";
    ASSERT_TRUE(study.StartLearning());
    // Up to the last report of a finished search.
    ASSERT_TRUE(Pump([&] {
        return study.m_board.m_nMoveNo >= 10 &&
               study.m_strProgress.find("(100%)") != std::string::npos;
    }));
    study.StopRun();
    int count = -1, size = -1, percent = -1;
    ASSERT_EQ(std::sscanf(study.m_strHash.c_str(), "%d/%d (%d%%)", &count, &size, &percent), 3)
        << study.m_strHash;
    EXPECT_GT(count, 0);
    EXPECT_EQ(size, 1 << 20);
    EXPECT_EQ(percent, static_cast<int>(int64_t{count} * 100 / size));
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        study.m_strProgress, m,
        std::regex(
            R"((●|○)番 \d\d手目\(100%\) 最善手: *(-?\d+) 評価: *(-?\d+) 階層: *(\d+) 探索位置: *(\d+))")))
        << study.m_strProgress;
    EXPECT_EQ(std::stoi(m[4]), 7) << "the final iteration of the study level";
    EXPECT_LT(std::stoi(m[5]), 64);
}

TEST_F(StudyFixture, StopAbandonsTheGameAndANewStartWritesANewHeader) {
    CBookStudy& study = *m_pStudy;
    study.m_strRecordFile = m_strDir + "record.txt";
    study.m_nLearnLevel = 1;
    for (int run = 0; run < 2; run++) {
        ASSERT_TRUE(study.StartLearning());
        EXPECT_EQ(study.m_nGame, 0);
        ASSERT_TRUE(Pump([&] { return study.m_nGame >= 1; }));
        // Some moves into the next game, then STOP.
        ASSERT_TRUE(Pump([&] { return study.m_board.m_nMoveNo >= 5; }));
        study.StopRun();
    }
    const long long points = TotalPoints(study.m_perf);
    const CRevBoard board = study.m_board;

    // Whatever the engine still had queued is dropped, and nothing more comes.
    PostedMessage message;
    while (m_Queue.GetMessage(message, 200))
        study.OnEngineMessage(message.m_nMessage, message.m_wParam, message.m_lParam);
    EXPECT_EQ(0, std::memcmp(study.m_board.m_cCell, board.m_cCell, 64));
    EXPECT_EQ(study.m_board.m_nMoveNo, board.m_nMoveNo);
    EXPECT_TRUE(m_Messages.m_Texts.empty());

    const std::vector<std::string> lines = ReadCrLfLines(study.m_strRecordFile);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(std::regex_match(lines[0], kHeader));
    EXPECT_TRUE(std::regex_match(lines[2], kHeader));
    CBookStudy replay(&m_View, &m_Queue);
    CheckGameLine(replay, lines[1]);
    CheckGameLine(replay, lines[3]);
    ASSERT_TRUE(replay.RegisterPerf(study.m_strRecordFile));
    EXPECT_EQ(TotalPoints(replay.m_perf), points);
}

TEST_F(StudyFixture, LogThatCannotBeOpenedLeavesTheDialogIdle) {
    CBookStudy& study = *m_pStudy;
    study.m_strRecordFile = m_strDir + "no/such/dir/record.txt";
    study.m_nLearnLevel = 1;
    EXPECT_FALSE(study.StartLearning());
    EXPECT_EQ(m_Messages.m_Texts,
              std::vector<std::string>{study.m_strRecordFile + "が開けません。"});
    EXPECT_FALSE(study.IsRunning());
    EXPECT_EQ(m_View.m_Enabled, (std::vector<bool>{true, false}));
    PostedMessage message;
    EXPECT_FALSE(m_Queue.GetMessage(message, 300)); // no search was started
}

TEST_F(StudyFixture, LogLostAtTheEndOfAGameKeepsTheLoopGoing) {
    CBookStudy& study = *m_pStudy;
    study.m_strRecordFile = m_strDir + "record.txt";
    study.m_nLearnLevel = 1;
    ASSERT_TRUE(study.StartLearning());
    // The log turns into a directory: the game's line cannot be written.
    std::filesystem::remove(study.m_strRecordFile);
    std::filesystem::create_directory(study.m_strRecordFile);
    ASSERT_TRUE(Pump([&] { return study.m_nGame >= 2; }));
    EXPECT_TRUE(study.IsRunning());
    study.StopRun();
    ASSERT_GE(m_Messages.m_Texts.size(), 2u);
    EXPECT_EQ(m_Messages.m_Texts[0], study.m_strRecordFile + "が開けません。");
    EXPECT_GT(TotalPoints(study.m_perf), 0);
}
