// The self-play learning loop of CBookStudy. "学習START" writes a header to
// the learning log and starts the first game; every result report of the
// engine plays the reported move and starts the next search, until the game
// ends. A finished game is registered into the statistics with its winner and
// appended to the log as a text record with black's disc margin; then the
// next game starts. "STOP" abandons the game in progress.
#include <cstring>
#include <ctime>

#include "platform/Cp932.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "study/BookStudy.h"
#include "study/StudyView.h"

bool CBookStudy::AppendRecordLine(const std::string& line) {
    // In one piece: a failed write (a full disk) leaves no fragment of a line.
    return AppendWhole(m_strRecordFile, line + "\r\n");
}

bool CBookStudy::StartLearning() {
    // The study settings, or the quick level of m_nLearnLevel.
    m_nRunMode = RUN_LEARN;
    m_nGame = 0;
    if (m_nLearnLevel >= 1 && m_nLearnLevel <= 11) {
        m_bStudySearch = 0;
        m_nBookMode = 0;
        m_nLevel = m_nLearnLevel;
    } else {
        m_bStudySearch = 1;
        m_nBookMode = 4;
        m_nLevel = 7;
    }
    m_bRandom = 1;
    if (m_pView != nullptr)
        m_pView->EnableControls(true);

    // The header line of this run.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char header[96];
    std::snprintf(header, sizeof header, "# %d/%d/%d %d:%d --------------------",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min);
    if (!AppendRecordLine(header)) {
        PmMessageBoxF(MB_OK, "%sが開けません。", m_strRecordFile.c_str());
        // No game starts: back to the idle state rather than a running state with nothing running.
        m_bRunning = 0;
        if (m_pView != nullptr)
            m_pView->EnableControls(false);
        Show();
        return false;
    }

    m_engine.Stop();
    m_bRunning = 1;
    m_engine.m_hWnd = m_pTarget;
    m_timeStart.Restart();
    StartNewGame();
    Show();
    return true;
}

void CBookStudy::StartNewGame() {
    m_board.Init();
    m_nColor = BLACK;
    std::memset(m_cMoveNo, 0, sizeof m_cMoveNo);
    std::memset(m_cMover, 0, sizeof m_cMover);
    m_BoardBefore[0].Init();
    m_timeMove.Restart();
    m_nTime[0] = m_nTime[1] = 0;
    m_cMoveLine[0] = 0xFF;
    StartEngine(nullptr, 0);
}

void CBookStudy::StartEngine(const uint8_t* moveLine, int timeUsed, bool exact) {
    SEngineRequest request;
    request.m_pBoard = &m_board;
    request.m_nColor = m_nColor;
    request.m_pMoveLine = moveLine;
    request.m_nLevel = m_nLevel;
    request.m_bRandom = m_bRandom;
    request.m_bStudy = m_bStudySearch;
    request.m_nBookMode = m_nBookMode;
    request.m_nTimeUsed = timeUsed;
    request.m_bForceExact = exact;
    m_engine.Start(request);
}

void CBookStudy::StartLearnSearch() {
    m_timeMove.Restart();
    BuildMoveLine();
    StartEngine(m_cMoveLine, m_nTime[m_nColor - 1]);
}

void CBookStudy::LearnStep(int square) {
    // A square the engine cannot have meant ends the run instead of corrupting the game.
    if (square < 0 || square > 63 || !m_board.CanPut(square, m_nColor)) {
        StopRun();
        return;
    }
    const int k = m_board.m_nMoveNo;
    m_cMoveNo[square] = static_cast<uint8_t>(k);
    m_cMover[k] = static_cast<uint8_t>(m_nColor);
    m_BoardBefore[k] = m_board;
    m_board.Put(square, m_nColor);
    m_nTime[m_nColor - 1] += static_cast<int>(m_timeMove.GetSeconds());
    // The next colour to move, or the end of the game.
    const int mover = m_nColor;
    m_nColor = Opponent(mover);
    bool over = m_board.m_nMoveNo > 60 || m_board.m_nBlack == 0 || m_board.m_nWhite == 0;
    if (!over && m_board.LegalMask(m_nColor) == 0) {
        m_nColor = mover;
        over = m_board.LegalMask(m_nColor) == 0;
    }
    if (over)
        EndLearnGame();
    else
        StartLearnSearch();
}

void CBookStudy::EndLearnGame() {
    RegisterGame(m_board.GetWinner());
    m_nGame++;
    m_strGame = std::to_string(m_nGame);
    // The log line; a log that cannot be opened does not stop the loop.
    const std::string line =
        MakeTextRecord() + " " + std::to_string(m_board.m_nBlack - m_board.m_nWhite);
    if (!AppendRecordLine(line))
        PmMessageBoxF(MB_OK, "%sが開けません。", m_strRecordFile.c_str());
    Show();
    m_engine.Reset();
    StartNewGame();
}
