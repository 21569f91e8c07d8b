// The endgame and midgame performance tests of CBookStudy. A run reads one
// test position per line of its test file and has the engine search each at
// level 9 (endgame: solved exactly from the root); every result report ends
// one test and starts the next, so the window stays responsive and "STOP"
// ends the run at any time. A completed run appends one CSV line: "1.0", the
// date, one group per test (value from black's side in final-disc-margin
// units or the engine's marker, chosen square, seconds, the three counters),
// and the change note. A test position where neither side can move gives the
// engine nothing to search: its group is written with "--" for the square and
// the run goes on.
#include <cstring>
#include <ctime>

#include "platform/Cp932.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "study/BookStudy.h"
#include "study/StudyView.h"

namespace {
constexpr int kLineBytes = 2048;
const char kNoMoveGroup[] = "   -:--,  0.0,       0,       0,       0,";
} // namespace

void CBookStudy::CloseTestFile() {
    if (m_pTestFile != nullptr) {
        std::fclose(m_pTestFile);
        m_pTestFile = nullptr;
    }
}

void CBookStudy::LeaveRunning() {
    m_bRunning = 0;
    if (m_pView != nullptr)
        m_pView->EnableControls(false);
    Show();
}

bool CBookStudy::RunPerformanceTest(int mode) {
    if (mode != RUN_END_TEST && mode != RUN_MID_TEST)
        return false;
    if (m_pView != nullptr && !m_pView->TakeControls(*this))
        return false;
    m_nRunMode = mode;
    m_bStudySearch = 0;
    m_nLevel = 9;
    m_bRandom = 0;
    if (m_pView != nullptr)
        m_pView->EnableControls(true);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char head[64];
    std::snprintf(head, sizeof head, "%s, %d/%02d/%02d,", "1.0", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday);
    m_strTestLine = head;

    CloseTestFile();
    const std::string& testFile = mode == RUN_END_TEST ? m_strEndPatFile : m_strMidPatFile;
    m_pTestFile = OpenRegularFile(testFile);
    if (m_pTestFile == nullptr) {
        PmMessageBoxF(MB_OK, "%sが開けません。", testFile.c_str());
        LeaveRunning();
        return false;
    }

    m_nTestNo = 1;
    m_nGame = 1;
    char line[kLineBytes];
    if (std::fgets(line, sizeof line, m_pTestFile) == nullptr) {
        PmMessageBox("パターンファイルに１行も存在しません", MB_OK);
        CloseTestFile();
        LeaveRunning();
        return false;
    }
    if (!ReadTestLine(line)) {
        PmMessageBoxF(MB_OK, "[%s]はうまく読みこめませんでした。", Cp932ToUtf8(line).c_str());
        CloseTestFile();
        LeaveRunning();
        return false;
    }
    m_timeStart.Restart();
    m_bRunning = 1;
    if (m_board.LegalMask(m_nColor) == 0) {
        m_strTestLine += kNoMoveGroup;
        NextTest();
    } else {
        StartTest();
    }
    return true;
}

void CBookStudy::StartTest() {
    m_bRunning = 1;
    m_engine.Stop();
    m_engine.m_hWnd = m_pTarget;
    m_timeMove.Restart();
    // The endgame test solves exactly, every search from an empty table.
    m_engine.m_Hash.Clear();
    m_engine.m_nLastMode = 0;
    StartEngine(nullptr, -1, m_nRunMode == RUN_END_TEST);
}

void CBookStudy::OnTestResult(int square) {
    const double seconds = m_timeMove.GetSeconds();
    char group[96];
    std::snprintf(
        group, sizeof group, "%4d:%c%d,%5.1f,%8lld,%8lld,%8lld,", m_engine.m_nResult,
        'a' + square % 8, square / 8 + 1, seconds, static_cast<long long>(m_engine.m_nLeaf),
        static_cast<long long>(m_engine.m_nTempLeaf), static_cast<long long>(m_engine.m_nNode));
    m_strTestLine += group;
    NextTest();
}

void CBookStudy::NextTest() {
    char line[kLineBytes];
    for (;;) {
        // The next test, while the file has lines and the count allows.
        if (m_pTestFile != nullptr && m_nTestNo < m_nTestCount &&
            std::fgets(line, sizeof line, m_pTestFile) != nullptr) {
            m_nTestNo++;
            m_nGame = m_nTestNo;
            if (!ReadTestLine(line)) {
                PmMessageBoxF(MB_OK, "[%s]はうまく読みこめませんでした。",
                              Cp932ToUtf8(line).c_str());
                CloseTestFile();
                LeaveRunning();
                return;
            }
            if (m_board.LegalMask(m_nColor) != 0) {
                StartTest();
                return;
            }
            m_strTestLine += kNoMoveGroup;
            continue;
        }
        // The run is complete.
        CloseTestFile();
        const std::string& resultFile =
            m_nRunMode == RUN_END_TEST ? m_strEndResultFile : m_strMidResultFile;
        const std::string text = m_strTestLine + Utf8ToCp932(m_strChange) + "\r\n";
        const bool written = AppendWhole(resultFile, text);
        LeaveRunning();
        if (!written) {
            PmMessageBoxF(MB_OK, "%sが開けません。", resultFile.c_str());
            return;
        }
        PmMessageBox("計測終了", MB_OK | MB_ICONINFORMATION);
        return;
    }
}
