/*
 * Joins the game controller to the search engine in both directions. StartThinking hands the
 * game's settings, board and move line to the engine and starts it. The answer comes back through
 * OnEngineResult, which prints it, works out winner and advantage and, in STATE_THINK, plays the
 * move. The watch and the settings left in the engine are read again when the result line is
 * built.
 */
#include "ui/ViewController.h"

#include "core/GameScreen.h"
#include "engine/RevEngine.h"
#include "records/PelmoraDoc.h"

#include <cstdio>

namespace {
std::string Format(const char* format, auto... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, args...);
    return buffer;
}
} // namespace

CViewController::CViewController(CPelmoraDoc& doc, IGameScreen& screen, CRevEngine& engine,
                                 IMessageTarget& reports)
    : CGameController(doc, screen), m_Engine(engine), m_Reports(reports)
{
    m_cMoveLine[0] = 0xFF;
}

// 1. the thinking line   2. the watch   3. engine settings   4. start
void CViewController::StartThinking(int color, int level, int random, int timeUsed, int allMoves)
{
    std::string line = Format("%2d手目", m_Doc.m_Board.m_nMoveNo);
    line += color == BLACK ? "●" : "○";
    line += Format(" 候補:%2d Lv:%2d", m_Doc.m_Board.CountMoves(color), level);
    if (random)
        line += " ランダム";
    line += " ";
    if (m_OutputText)
        m_OutputText(line);
    // Restarted after the line is printed, so that the output does not count as thinking time.
    m_ThinkWatch.Restart();
    m_Engine.m_nTimeUsed = timeUsed;
    // Book mode 5 overrides the document's own setting here; under it the book opens only part of
    // the time from move number 8 on.
    m_Engine.m_nBookMode = m_Doc.m_nMode == MODE_COMPUTERS ? 5 : m_Doc.m_nBookMode;
    m_Engine.m_nFirstPut = m_Doc.m_nFirstPut;
    m_Engine.m_bAllMoves = allMoves;
    // Filled before Start, and a member instead of a local, because the search reads it after this
    // method has returned.
    m_Doc.GetMoveList(m_cMoveLine);
    m_Engine.Start(&m_Doc.m_Board, m_cMoveLine, color, level, random);
}

void CViewController::StopEngine() { m_Engine.Stop(); }

void CViewController::ResetEngine()
{
    m_Engine.Reset();
    m_Engine.m_hWnd = &m_Reports;
}

void CViewController::ClearWinFlags()
{
    m_Engine.m_bBlackWin = 0;
    m_Engine.m_bWhiteWin = 0;
}

std::string CViewController::ResultLine(int square, double seconds) const
{
    const CRevEngine& e = m_Engine;
    const std::string value =
        e.m_nResult == EVAL_ONLY_MOVE ? std::string("--") : Format("%d", e.m_nResult);
    const std::string depth = e.m_bWinLoss ? std::string("必勝読")
                              : e.m_bExact ? std::string("完全読")
                                           : Format("%d", e.m_nDepth);
    const int moveNo = m_Doc.m_Board.m_nMoveNo;
    // A move number outside 0 to 63 shows 0 and is not used as an index.
    const int schedule = moveNo >= 0 && moveNo < 64 ? e.m_nSchedule[moveNo] : 0;
    const char* winner = m_nWinner == 1 ? " ●必勝" : m_nWinner == 2 ? " ○必勝" : "";
    // Column is square % 8 and row is square / 8, so 37 prints as f5.
    return Format("推奨手:%c%d 評価値:%3s Leaf:%5d 仮評価Leaf:%5d Node:%5d 時間:%0.1f(%d/%d) "
                  "Cache:%2d%% 読Lv:%s %s %s %s %s\r\n",
                  'a' + square % 8, square / 8 + 1, value.c_str(), e.m_nLeaf, e.m_nTempLeaf,
                  e.m_nNode, seconds, static_cast<int>(e.m_nTimeUsed + seconds), schedule,
                  e.m_Hash.GetFillRate(), depth.c_str(), e.m_bTimeOut ? "LvDown" : "",
                  e.m_bBookMove ? "[定石]" : "", winner, e.m_bWinStop ? "必勝停止" : "");
}

void CViewController::OnEngineResult(int square)
{
    const double t = m_ThinkWatch.GetSeconds();
    // A result arriving after the game has ended must not change the judgement or play a move.
    if (m_Doc.m_nState == STATE_END)
        return;
    m_nWinner = m_Engine.m_bBlackWin ? 1 : m_Engine.m_bWhiteWin ? 2 : 0;
    if (square >= 0 && square < 64 && m_OutputText)
        m_OutputText(ResultLine(square, t));
    // An only move carries no evaluation. Otherwise the lead must exceed 8: +8 gives 0, +9 gives
    // 1, -9 gives 2.
    if (m_Engine.m_nResult == EVAL_ONLY_MOVE)
        m_nAdvantage = 0;
    else
        m_nAdvantage = m_Engine.m_nResult > 8 ? 1 : m_Engine.m_nResult < -8 ? 2 : 0;
    if (m_Doc.m_nState == STATE_THINK) {
        ApplyMove(square);
        return;
    }
    m_Screen.DrawStatus();
    if (m_Doc.m_bShowEval && m_bRightDown && m_RedrawOverlay)
        m_RedrawOverlay();
}

void CViewController::OnEngineProgress(int percent)
{
    m_nProgress = percent;
    m_Screen.DrawStatus();
    if (m_Doc.m_bShowEval && m_bRightDown && m_RedrawOverlay)
        m_RedrawOverlay();
}

void CViewController::StartSolve(bool exact)
{
    // The flag has to be set before StartSearch, which starts the search meant to obey it.
    if (exact)
        m_Engine.m_bForceExact = 1;
    else
        m_Engine.m_bForceWinLoss = 1;
    StartSearch(m_Doc.m_nTurn, true);
}

void CViewController::ToggleShowEval()
{
    m_Doc.m_bShowEval = !m_Doc.m_bShowEval;
    // The computer's own search goes on undisturbed; only the flag flips.
    if (m_Doc.m_nState == STATE_THINK)
        return;
    if (!m_Doc.m_bShowEval)
        StopEngine();
    else
        StartSearch(m_Doc.m_nTurn, true);
}
