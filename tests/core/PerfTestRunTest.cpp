// The endgame and midgame performance tests: a run over a few late positions
// and its CSV line, the test count, positions without a move, and the
// failures that leave the result file alone.
#include <regex>
#include <sstream>

#include "PlainSolver.h"
#include "StudyFixture.h"

using namespace study_test;

namespace {

const std::regex kHead(R"(1\.0, \d{4}/\d{2}/\d{2},)");
const std::regex kGroup(R"(( *-?\d+):([a-h])([1-8]),( *\d+\.\d),( *\d+),( *\d+),( *\d+),)");

class PerfTestRun : public StudyFixture {
  protected:
    void SetUp() override {
        StudyFixture::SetUp();
        CBookStudy& study = *m_pStudy;
        study.m_strEndPatFile = m_strDir + "m_end_pat.txt";
        study.m_strEndResultFile = m_strDir + "m_end_result.csv";
        study.m_strMidPatFile = m_strDir + "m_mid_pat.txt";
        study.m_strMidResultFile = m_strDir + "m_mid_result.csv";
    }
    // Positions with ten empty squares: quick to solve.
    std::vector<std::string> LatePositions() const {
        return {FirstMoves(kGame38, 50), FirstMoves(kGame24, 50) + " ", FirstMoves(kGame0, 50)};
    }
    void WriteTests(const std::string& path, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        WriteBytes(path, text);
    }
    struct Group {
        int value;
        int square;
    };
    // Splits a result line into its groups; checks head and note.
    std::vector<Group> Groups(const std::string& line, const std::string& note) {
        std::vector<Group> groups;
        std::smatch head;
        EXPECT_TRUE(std::regex_search(line, head, kHead) && head.position(0) == 0) << line;
        std::string rest = line.substr(head.length(0));
        const std::string marker = "   -:--,  0.0,       0,       0,       0,";
        std::smatch m;
        for (;;) {
            if (rest.rfind(marker, 0) == 0) {
                groups.push_back({0, -1});
                rest = rest.substr(marker.size());
            } else if (std::regex_search(rest, m, kGroup) && m.position(0) == 0) {
                groups.push_back(
                    {std::stoi(m[1]), (m[3].str()[0] - '1') * 8 + (m[2].str()[0] - 'a')});
                rest = m.suffix();
            } else {
                break;
            }
        }
        EXPECT_EQ(rest, note);
        return groups;
    }
};

// The exact score the engine reports for a solved position: 60 + margin from black's side.
int ExactScore(CBookStudy& study, const std::string& line) {
    EXPECT_TRUE(study.ReadTestLine(line));
    const CRevBoard& board = study.m_board;
    const int colour = study.m_nColor;
    CPlainSolver solver;
    const uint64_t own = colour == BLACK ? board.m_bbBlack : board.m_bbWhite;
    const uint64_t opp = colour == BLACK ? board.m_bbWhite : board.m_bbBlack;
    int diff = solver.AlphaBeta(own, opp, -64, 64);
    if (colour == WHITE)
        diff = -diff;
    return diff > 0 ? diff + 60 : diff < 0 ? diff - 60 : 0;
}

} // namespace

TEST_F(PerfTestRun, EndgameRunSolvesEveryPositionAndAppendsOneLine) {
    CBookStudy& study = *m_pStudy;
    WriteTests(study.m_strEndPatFile, LatePositions());
    study.m_strChange = "テスト";
    for (int run = 1; run <= 2; run++) {
        m_Messages.m_Texts.clear();
        ASSERT_TRUE(study.RunPerformanceTest(CBookStudy::RUN_END_TEST));
        EXPECT_EQ(study.m_nRunMode, 2);
        EXPECT_EQ(study.m_nLevel, 9);
        EXPECT_EQ(study.m_bRandom, 0);
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(m_Messages.m_Texts, std::vector<std::string>{"計測終了"});
        EXPECT_EQ(study.m_nGame, 3);
        EXPECT_EQ(study.m_pTestFile, nullptr);
        EXPECT_EQ(m_View.m_Enabled.back(), false);
        bool crlf = false;
        const std::vector<std::string> lines = ReadCrLfLines(study.m_strEndResultFile, &crlf);
        EXPECT_TRUE(crlf);
        ASSERT_EQ(lines.size(), static_cast<size_t>(run));
        // The note is stored in the code page of the files.
        const std::vector<Group> groups = Groups(lines.back(), "\x83\x65\x83\x58\x83\x67");
        ASSERT_EQ(groups.size(), 3u);
        for (size_t i = 0; i < groups.size(); i++) {
            const int expected = ExactScore(study, LatePositions()[i]);
            EXPECT_TRUE(study.m_board.CanPut(groups[i].square, study.m_nColor)) << i;
            if (groups[i].value != -99999996) {
                EXPECT_EQ(groups[i].value, expected) << i;
            }
        }
    }
}

TEST_F(PerfTestRun, CountLimitsTheTestsAndDeadPositionsGetAMarker) {
    CBookStudy& study = *m_pStudy;
    std::vector<std::string> tests = LatePositions();
    WriteTests(study.m_strMidPatFile, tests);
    study.m_nTestCount = 2;
    ASSERT_TRUE(study.RunPerformanceTest(CBookStudy::RUN_MID_TEST));
    ASSERT_TRUE(PumpUntilIdle());
    std::vector<std::string> lines = ReadCrLfLines(study.m_strMidResultFile);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Groups(lines[0], "").size(), 2u);

    // A finished game in the middle: neither side can move, so it gets the
    // marker and the run goes on; a dead last position ends the run at once.
    study.m_nTestCount = 50;
    tests.insert(tests.begin() + 1, FirstMoves(kGame38, 60));
    tests.push_back(kGame24);
    WriteTests(study.m_strMidPatFile, tests);
    ASSERT_TRUE(study.RunPerformanceTest(CBookStudy::RUN_MID_TEST));
    ASSERT_TRUE(PumpUntilIdle());
    lines = ReadCrLfLines(study.m_strMidResultFile);
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<Group> groups = Groups(lines[1], "");
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[1].square, -1);
    EXPECT_NE(groups[2].square, -1);
    EXPECT_TRUE(lines[1].size() >= 41 && lines[1].substr(lines[1].size() - 41) ==
                                             "   -:--,  0.0,       0,       0,       0,");

    // Only dead positions: the run completes without any search.
    WriteTests(study.m_strMidPatFile, {FirstMoves(kGame0, 60)});
    ASSERT_TRUE(study.RunPerformanceTest(CBookStudy::RUN_MID_TEST));
    EXPECT_FALSE(study.IsRunning());
    EXPECT_EQ(ReadCrLfLines(study.m_strMidResultFile).size(), 3u);
}

TEST_F(PerfTestRun, FailuresLeaveTheResultFileAlone) {
    CBookStudy& study = *m_pStudy;
    // No test file.
    EXPECT_FALSE(study.RunPerformanceTest(CBookStudy::RUN_END_TEST));
    EXPECT_EQ(m_Messages.m_Texts,
              std::vector<std::string>{study.m_strEndPatFile + "が開けません。"});
    EXPECT_FALSE(study.IsRunning());
    EXPECT_EQ(m_View.m_Enabled, (std::vector<bool>{true, false}));

    // An empty test file.
    m_Messages.m_Texts.clear();
    WriteBytes(study.m_strEndPatFile, "");
    EXPECT_FALSE(study.RunPerformanceTest(CBookStudy::RUN_END_TEST));
    EXPECT_EQ(m_Messages.m_Texts, std::vector<std::string>{"パターンファイルに１行も存在しません"});

    // An unreadable first line, and an unreadable later line.
    m_Messages.m_Texts.clear();
    WriteBytes(study.m_strEndPatFile, "F5D6C\r\n");
    EXPECT_FALSE(study.RunPerformanceTest(CBookStudy::RUN_END_TEST));
    EXPECT_EQ(m_Messages.m_Texts,
              std::vector<std::string>{"[F5D6C\r\n]はうまく読みこめませんでした。"});
    m_Messages.m_Texts.clear();
    WriteTests(study.m_strEndPatFile, {LatePositions()[0], "F5F5"});
    ASSERT_TRUE(study.RunPerformanceTest(CBookStudy::RUN_END_TEST));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(m_Messages.m_Texts,
              std::vector<std::string>{"[F5F5\r\n]はうまく読みこめませんでした。"});
    EXPECT_EQ(study.m_pTestFile, nullptr);

    // STOP in the middle of a run; the reports still queued are dropped.
    m_Messages.m_Texts.clear();
    WriteTests(study.m_strEndPatFile, LatePositions());
    ASSERT_TRUE(study.RunPerformanceTest(CBookStudy::RUN_END_TEST));
    study.StopRun();
    EXPECT_EQ(study.m_pTestFile, nullptr);
    PostedMessage message;
    while (m_Queue.GetMessage(message, 200))
        study.OnEngineMessage(message.m_nMessage, message.m_wParam, message.m_lParam);
    EXPECT_TRUE(m_Messages.m_Texts.empty());
    EXPECT_FALSE(std::filesystem::exists(study.m_strEndResultFile));

    // A result file that cannot be opened.
    std::filesystem::create_directory(study.m_strEndResultFile);
    ASSERT_TRUE(study.RunPerformanceTest(CBookStudy::RUN_END_TEST));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(m_Messages.m_Texts,
              std::vector<std::string>{study.m_strEndResultFile + "が開けません。"});
}
