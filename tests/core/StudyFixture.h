// Shared by the study and training tests: a fresh program directory (with an
// empty data/) for every test, a message handler that records the boxes, a
// view that records what the logic asks of the window, a pump that forwards
// the engine's posted reports, and a few game lines.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/PerfCounter.h"
#include "platform/ProgramDir.h"
#include "study/BookStudy.h"
#include "study/StudyView.h"

namespace study_test {

// Complete games in the learning-log form, with black's final disc margin.
inline const char* const kGame38 = "C4c5D6e7B5a5B6e3A6c3E6a7F4d3C6d7B4f3F6f7C2a4F5e2F2b3D1g3G4h4F8g"
                                   "6H3e8D8h2D2c1G8c8B8c7B1g7H8e1F1h7G5g1H1g2B2h6A3a1A2A8H5B7 38";
inline const char* const kGame24 = "F5d6C4f3C5d3F4g3F6g5E6g6E7d8F8c7C6e3G4e8D7g8F7b3C8b8B4h3C2a3E2b"
                                   "6B5a4F2g2H7h6H1h8H2d2C3e1D1c1H5h4F1g1B1b2A6a5G7a7A1a2A8B7 24";
inline const char* const kGame0 = "C4c3E6f6F5f4G5g6D3e3E7h6G4b5B3d8F7e8F2f3H5f1H7b4F8c6D6g8D7c5C7c8"
                                  "E2h3D2g2G3h4H1h8G7h2G1e1C2d1C1a3A6a4A5a7B6b7A8b8A2b1B2a1 0";

// The moves of a game line (without its margin), cut to the first n moves.
inline std::string FirstMoves(const std::string& game, int n) {
    std::string moves = game.substr(0, game.find(' '));
    return moves.substr(0, std::min<size_t>(moves.size(), static_cast<size_t>(2 * n)));
}

using CRecorder = test_support::CMessageLog;

class CRecordingView : public IStudyView {
  public:
    void ShowMembers(const CBookStudy& study) override {
        m_nShown++;
        m_strLastGame = study.m_strGame;
    }
    void EnableControls(bool running) override { m_Enabled.push_back(running); }
    bool TakeControls(CBookStudy&) override { return m_bAccept; }
    int m_nShown = 0;
    std::string m_strLastGame;
    std::vector<bool> m_Enabled; // every EnableControls, in order
    bool m_bAccept = true;
};

using test_support::ReadBytes;
using test_support::WriteBytes;

// Lines of a text file without their CR LF; false in ok when a line lacks the CR.
inline std::vector<std::string> ReadCrLfLines(const std::string& path, bool* ok = nullptr) {
    const std::string bytes = ReadBytes(path);
    std::vector<std::string> lines;
    size_t start = 0;
    bool crlf = true;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        else
            crlf = false;
        lines.push_back(line);
        start = end + 1;
    }
    if (ok != nullptr)
        *ok = crlf;
    return lines;
}

// Points in the statistics: every registered position adds 2 per instance
// update (a win 2 to one side, a draw 1 to each), 38 updates a position.
inline long long TotalPoints(const CRevPerfSet& perf) {
    long long total = 0;
    for (const auto& part : perf.m_aPart) {
        std::set<const CRevPerfEntry*> seen;
        for (const CRevPerfEntry* entry : part->m_ppSlot) {
            if (entry != nullptr && seen.insert(entry).second)
                total += entry->m_nScore0 + entry->m_nScore1;
        }
    }
    return total;
}
constexpr long long kPointsPerPosition = 2 * 38;

class StudyFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        m_strDir = test_support::MakeTempDir("study-");
        ASSERT_FALSE(m_strDir.empty());
        std::filesystem::create_directories(m_strDir + "data");
        SetProgramDir(m_strDir);
        m_pPrevious = SetMessageHandler(&m_Messages);
        m_pStudy = std::make_unique<CBookStudy>(&m_View, &m_Queue);
        m_Messages.m_Texts.clear(); // the missing book and statistics files
    }
    void TearDown() override {
        m_pStudy.reset();
        SetMessageHandler(m_pPrevious);
        SetProgramDir("");
        test_support::RemoveTempDir(m_strDir);
    }

    // Forwards the engine's reports until done() holds or the run ends;
    // false after timeoutSeconds.
    template <typename Done> bool Pump(Done done, double timeoutSeconds = 60) {
        const int64_t start = QueryPerformanceCounter();
        while (!done()) {
            if (static_cast<double>(QueryPerformanceCounter() - start) /
                    QueryPerformanceFrequency() >
                timeoutSeconds)
                return false;
            PostedMessage message;
            if (m_Queue.GetMessage(message, 100))
                m_pStudy->OnEngineMessage(message.m_nMessage, message.m_wParam, message.m_lParam);
        }
        return true;
    }
    bool PumpUntilIdle(double timeoutSeconds = 60) {
        return Pump([this] { return !m_pStudy->IsRunning(); }, timeoutSeconds);
    }

    std::string m_strDir;
    CRecorder m_Messages;
    IMessageHandler* m_pPrevious = nullptr;
    CRecordingView m_View;
    CMessageQueue m_Queue;
    std::unique_ptr<CBookStudy> m_pStudy;
};

} // namespace study_test
