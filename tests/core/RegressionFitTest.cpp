// The least-squares fit of the stage weights: reading data files, the
// Householder solution with its guard against dependent columns, the result
// lines, and the command over the 80 data files of a statistics directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "StudyFixture.h"
#include "platform/SettingsStore.h"
#include "training/LeastSquares.h"
#include "training/StatDir.h"

using namespace study_test;

#include "TestSupport.h"

using namespace test_support;

namespace {

class RegressionFit : public ::testing::Test {
  protected:
    void SetUp() override {
        m_strDir = MakeTempDir("fit-");
        ASSERT_FALSE(m_strDir.empty());
        m_pPrevious = SetMessageHandler(&m_Messages);
    }
    void TearDown() override {
        SetMessageHandler(m_pPrevious);
        RemoveTempDir(m_strDir);
    }
    // Fits data into a fresh result file; answers the result file's text, or "FAILED".
    std::string Fit(const std::string& data) {
        WriteBytes(m_strDir + "data.txt", data);
        std::filesystem::remove(m_strDir + "result.txt");
        if (!CLeastSquares::FitFile(m_strDir + "data.txt", m_strDir + "result.txt", " // 20"))
            return "FAILED";
        return ReadBytes(m_strDir + "result.txt");
    }

    std::string m_strDir;
    CRecorder m_Messages;
    IMessageHandler* m_pPrevious = nullptr;
};

struct FitCase {
    const char* name;
    const char* data;
    const char* result; // the result file, or "FAILED"
};

const FitCase kFitCases[] = {
    {"ExactFit", "1 1 3\n2 1 4\n4 1 6\n", " 1.00000   , 2.00000   , // 20\r\n"},
    {"ZeroColumn", "1 0 2\n2 0 4\n3 0 6\n", " 2.00000   , 0.00000   , // 20\r\n"},
    {"IdenticalColumns", "1 1 2\n2 2 4\n3 3 6\n", " 2.00000   , 0.00000   , // 20\r\n"},
    {"NegativeAndCrLf", "1 1 -1\r\n2 1 -3\r\n4 1 -7\r\n", "-2.00000   , 1.00000   , // 20\r\n"},
    {"WordsBetweenNumbers", "1 1 3\n2 x 1 // 4\n4 1 6\n", " 1.00000   , 2.00000   , // 20\r\n"},
    {"NumbersCrossLines", "1 1 3\n2 1\n4 4 1 6\n", " 1.00000   , 2.00000   , // 20\r\n"},
    {"PlusSign", "1 1 +3\n2 1 +4\n4 1 +6\n", " 1.00000   , 2.00000   , // 20\r\n"},
    {"LastLineShort", "1 1 3\n2 1 4\n4 1\n", "FAILED"},
    {"MissingValue", "1 1 3\n2 . 4\n4 1 6\n", "FAILED"},
    {"WordOnFirstLine", "1 1 x-y 3\n2 1 4\n4 1 6\n", "FAILED"},
    {"LeftoverCharacters", "1 1 3\n2 1 4abc\n4 1 6\n", "FAILED"},
    {"HexadecimalNumber", "1 1 3\n2 1 0x4\n4 1 6\n", "FAILED"},
    {"OutOfRange", "1 1 3\n2 1 1e999\n4 1 6\n", "FAILED"},
    {"TooLarge", "1 1 3\n2 1 9.8e36\n4 1 6\n", "FAILED"},
    // Only lines with something on them are observations.
    {"BlankLinesHoldNoObservation", "1 1 3\n\n2 1 4\r\n\r\n4 1 6\n \t\n\n",
     " 1.00000   , 2.00000   , // 20\r\n"},
    {"LineOfAWordIsARow", "1 1 3\n2 1 4\n4 1 6\nx\n", "FAILED"},
};

} // namespace

TEST_F(RegressionFit, FitsTheExamplesAndRejectsBadData) {
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        m_Messages.m_Texts.clear();
        EXPECT_EQ(Fit(c.data), c.result);
        if (std::string(c.result) == "FAILED")
            EXPECT_EQ(m_Messages.m_Texts, std::vector<std::string>{"データ不良"});
        else
            EXPECT_TRUE(m_Messages.m_Texts.empty());
    }
}

// One line of 1,023 numbers and a million more lines: empty ones hold no
// observation, so the file is a fit of one row; lines of a word would ask for
// a million rows of 1,023 values (8 GB), which the file is far too short to
// hold, so it is bad at once.
TEST_F(RegressionFit, ManyLinesAfterAWideFirstLine) {
    std::string first;
    for (int i = 0; i < 1023; i++)
        first += i == 1022 ? "2\n" : i == 0 ? "1 " : "0 ";
    std::string fit = " 2.00000   ,";
    for (int i = 1; i < 1022; i++)
        fit += " 0.00000   ,";
    EXPECT_EQ(Fit(first + std::string(1000000, '\n')), fit + " // 20\r\n");
    EXPECT_TRUE(m_Messages.m_Texts.empty());

    std::string words;
    for (int i = 0; i < 1000000; i++)
        words += "x\n";
    EXPECT_EQ(Fit(first + words), "FAILED");
    EXPECT_EQ(m_Messages.m_Texts, std::vector<std::string>{"データ不良"});
}

TEST_F(RegressionFit, TokensOf81CharactersNeverPass) {
    double value = 0;
    const std::string digits80 = "1." + std::string(78, '0');
    ASSERT_EQ(digits80.size(), 80u);
    EXPECT_EQ(CLeastSquares::ReadToken(digits80.c_str(), value), 1);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(Fit("1 1 " + digits80 + "0 2\n2 1 4\n4 1 6\n"), "FAILED"); // 81 characters: bad
    EXPECT_EQ(Fit("1 1 " + std::string(100, 'x') + " 3\n2 1 4\n4 1 6\n"),
              " 1.00000   , 2.00000   , // 20\r\n");
    EXPECT_EQ(CLeastSquares::CountNumbers("1.5 -2 +3 abc 4."), 4);
}

TEST_F(RegressionFit, ReportsFilesItCannotUse) {
    EXPECT_FALSE(CLeastSquares::FitFile(m_strDir + "none.txt", m_strDir + "result.txt", " // 20"));
    EXPECT_EQ(m_Messages.m_Texts,
              (std::vector<std::string>{"データファイルが開きません.", "データ不良"}));
    m_Messages.m_Texts.clear();
    EXPECT_EQ(Fit(""), "FAILED");
    EXPECT_EQ(m_Messages.m_Texts, (std::vector<std::string>{"データが一行も無い", "データ不良"}));
    m_Messages.m_Texts.clear();
    WriteBytes(m_strDir + "data.txt", "1 1 3\n2 1 4\n4 1 6\n");
    EXPECT_FALSE(
        CLeastSquares::FitFile(m_strDir + "data.txt", m_strDir + "no/such/result.txt", " // 20"));
    EXPECT_EQ(m_Messages.m_Texts, std::vector<std::string>{"出力ファイルが開けません。"});
}

TEST_F(RegressionFit, RecoversTheWeightsOfNoisyData) {
    // 200 observations of y = 3 x0 - 0.5 x1 + 2 x2 plus small noise; x3 = 2 x0 depends on x0.
    std::string data;
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 16) & 0x7FFF) / 32768.0 - 0.5;
    };
    for (int i = 0; i < 200; i++) {
        const double x0 = (i % 13 - 6) * 0.25, x1 = next() * 8,
                     x2 = next() * 8; // x0 exact in the file
        const double y = 3 * x0 - 0.5 * x1 + 2 * x2 + next() * 0.01;
        char line[160];
        std::snprintf(line, sizeof line, "%8.4f %8.4f %8.4f %8.4f %8.4f\n", x0, x1, x2, 2 * x0, y);
        data += line;
    }
    WriteBytes(m_strDir + "data.txt", data);
    FILE* file = std::fopen((m_strDir + "data.txt").c_str(), "rb");
    std::vector<std::vector<double>> columns;
    ASSERT_EQ(CLeastSquares::ReadColumns(file, columns), 1);
    std::fclose(file);
    ASSERT_EQ(columns.size(), 5u);
    const std::vector<double> b = CLeastSquares::Solve(columns);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_NEAR(b[0], 3.0, 1e-3);
    EXPECT_NEAR(b[1], -0.5, 1e-3);
    EXPECT_NEAR(b[2], 2.0, 1e-3);
    EXPECT_EQ(b[3], 0.0);
}

TEST(RegressionFloors, CoefficientsBelowTheirFloorsAreHeldThereAndTheRestRefitted) {
    // y = -2 x0 + 3 x1 + 0.5 x2 exactly; x2 = x0 + x1 + a part of its own, so
    // holding one coefficient moves the others.
    std::vector<std::vector<double>> columns(4);
    for (int i = 0; i < 40; i++) {
        const double x0 = i % 5 - 2, x1 = (i * 7) % 11 - 5, x2 = x0 + x1 + (i % 3 - 1);
        columns[0].push_back(x0);
        columns[1].push_back(x1);
        columns[2].push_back(x2);
        columns[3].push_back(-2 * x0 + 3 * x1 + 0.5 * x2);
    }
    const auto copy = columns;
    struct Case {
        std::vector<double> m_Floors;
        std::vector<bool> m_Held; // which coefficients end at their floors
    } cases[] = {
        {{-5, 0, -1}, {false, false, false}}, // no floor binds: the plain fit
        {{1}, {true, false, false}},
        {{1, 0, 1}, {true, false, true}}, // both below; held in turn
        {{1, 5, 0}, {true, true, true}},  // each hold pushes the next below its floor
    };
    std::vector<std::vector<double>> plainColumns = columns;
    const std::vector<double> plain = CLeastSquares::Solve(plainColumns);
    EXPECT_NEAR(plain[0], -2, 1e-9);
    EXPECT_NEAR(plain[1], 3, 1e-9);
    EXPECT_NEAR(plain[2], 0.5, 1e-9);
    for (const Case& c : cases) {
        const std::vector<double> b = CLeastSquares::SolveWithFloors(columns, c.m_Floors);
        EXPECT_EQ(columns, copy);
        ASSERT_EQ(b.size(), 3u);
        // The free coefficients are the plain fit of what the held ones leave.
        std::vector<std::vector<double>> rest(4, std::vector<double>(40, 0.0));
        rest[3] = columns[3];
        for (size_t j = 0; j < 3; j++) {
            if (j < c.m_Floors.size()) {
                EXPECT_GE(b[j], c.m_Floors[j] - 1e-12) << j;
            }
            if (c.m_Held[j]) {
                EXPECT_EQ(b[j], c.m_Floors[j]) << j;
                for (int i = 0; i < 40; i++)
                    rest[3][i] -= b[j] * columns[j][i];
            } else {
                rest[j] = columns[j];
            }
        }
        const std::vector<double> free = CLeastSquares::Solve(rest);
        for (size_t j = 0; j < 3; j++) {
            if (!c.m_Held[j]) {
                EXPECT_NEAR(b[j], free[j], 1e-9) << j;
            }
        }
    }
}

TEST_F(RegressionFit, RegressionFitsEveryStageAndStopsAtTheFirstFailure) {
    // Stage k: y = k x0 + x1 exactly, over the 14 (A) or 5 (B) columns.
    for (char mode : {'A', 'B'}) {
        const int terms = mode == 'A' ? 14 : 5;
        for (int k = 20; k <= 59; k++) {
            std::string data;
            for (int i = 0; i < 20; i++) {
                const int x0 = i % 7 - 3, x1 = i % 5;
                for (int t = 0; t < terms; t++) {
                    char field[16];
                    std::snprintf(field, sizeof field, "%8.4f ", t == 0 ? x0 : t == 1 ? x1 : 0.0);
                    data += field;
                }
                data += std::to_string(k * x0 + x1) + "\r\n";
            }
            char name[16];
            std::snprintf(name, sizeof name, "%c%02d.txt", mode, k);
            WriteBytes(m_strDir + name, data);
        }
    }
    ASSERT_TRUE(CLeastSquares::RunRegression(m_strDir));
    EXPECT_EQ(m_Messages.m_Texts, std::vector<std::string>{"回帰分析終了"});
    bool crlf = false;
    const std::vector<std::string> a = ReadCrLfLines(m_strDir + "A_Result.txt", &crlf);
    EXPECT_TRUE(crlf);
    ASSERT_EQ(a.size(), 40u);
    std::string zeros;
    for (int t = 2; t < 14; t++)
        zeros += " 0.00000   ,";
    EXPECT_EQ(a[0], " 20.0000   , 1.00000   ," + zeros + " // 20");
    EXPECT_EQ(a[39].substr(0, 12), " 59.0000   ,");
    EXPECT_EQ(a[39].substr(a[39].size() - 6), " // 59");
    const std::vector<std::string> b = ReadCrLfLines(m_strDir + "B_Result.txt");
    ASSERT_EQ(b.size(), 40u);
    EXPECT_EQ(b[5], " 25.0000   , 1.00000   , 0.00000   , 0.00000   , 0.00000   , // 25");

    // A damaged B file: the new A results replace the old ones, the B results
    // of the last good run stay whole.
    const std::string oldB = ReadBytes(m_strDir + "B_Result.txt");
    WriteBytes(m_strDir + "A20.txt", "2 40\r\n");
    WriteBytes(m_strDir + "B33.txt", "1 2 .\n");
    m_Messages.m_Texts.clear();
    EXPECT_FALSE(CLeastSquares::RunRegression(m_strDir));
    EXPECT_EQ(m_Messages.m_Texts,
              (std::vector<std::string>{"データ不良", m_strDir + "B33.txt -> " + m_strDir +
                                                          "B_Result.txt" + "がエラー"}));
    const std::vector<std::string> newA = ReadCrLfLines(m_strDir + "A_Result.txt");
    ASSERT_EQ(newA.size(), 40u);
    EXPECT_EQ(newA[0], " 20.0000   , // 20");
    EXPECT_EQ(ReadBytes(m_strDir + "B_Result.txt"), oldB);

    // A missing A file: neither result file changes, and no temporary file stays.
    const std::string oldA = ReadBytes(m_strDir + "A_Result.txt");
    std::filesystem::remove(m_strDir + "A21.txt");
    m_Messages.m_Texts.clear();
    EXPECT_FALSE(CLeastSquares::RunRegression(m_strDir));
    EXPECT_EQ(ReadBytes(m_strDir + "A_Result.txt"), oldA);
    EXPECT_EQ(ReadBytes(m_strDir + "B_Result.txt"), oldB);
    for (const auto& entry : std::filesystem::directory_iterator(m_strDir))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST_F(RegressionFit, StatDirComesFromTheSettingsAndIsCreated) {
    CMemorySettingsStore store;
    SetProgramDir(m_strDir);
    EXPECT_EQ(GetStatDir(store), m_strDir + "stat/");
    EXPECT_TRUE(std::filesystem::is_directory(m_strDir + "stat"));
    store.WriteString("Settings", "StatDir", m_strDir + "deep/er");
    EXPECT_EQ(GetStatDir(store), m_strDir + "deep/er/");
    EXPECT_TRUE(std::filesystem::is_directory(m_strDir + "deep/er"));
    WriteBytes(m_strDir + "file", "x");
    store.WriteString("Settings", "StatDir", m_strDir + "file/sub");
    EXPECT_EQ(GetStatDir(store), "");
    EXPECT_EQ(m_Messages.m_Texts,
              std::vector<std::string>{m_strDir + "file/sub/が作成できません。"});
    SetProgramDir("");
}
