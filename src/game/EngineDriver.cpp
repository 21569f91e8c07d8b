/*
 * Turns the controller's search hooks into engine requests and the engine's posted reports back
 * into moves, status and output text. A search opens a line in the output window and its result
 * completes that line, with m_bLineOpen remembering that the second half is due. The engine runs
 * on while the window handles messages, so whatever a search reads has to be settled before Start.
 * A result may itself lead to the next search, through ApplyMove and StartSearch back into
 * StartThinking.
 */
#include "game/EngineDriver.h"

#include <cstdio>

#include "engine/RevEngine.h"
#include "game/GameScreen.h"
#include "game/ValueText.h"
#include "records/PelmoraDoc.h"

namespace {

// Output longer than 511 bytes is cut, not overrun; the arguments must match the format, as for
// printf.
template <typename... Args> std::string Format(const char* format, Args... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, args...);
    return buffer;
}

} // namespace

CEngineDriver::CEngineDriver(CPelmoraDoc& doc, IGameScreen& screen, CRevEngine& engine,
                             IMessageTarget& reports)
    : CGameController(doc, screen), m_Engine(engine), m_Reports(reports) {
    m_cMoveLine[0] = 0xFF;
}

std::string CEngineDriver::ThinkingLine(int color, int level, int random) const {
    std::string line = Format("%2d手目", m_Doc.m_Board.m_nMoveNo);
    line += color == BLACK ? "●" : "○";
    line += Format(" 候補:%2d Lv:%2d", m_Doc.m_Board.CountMoves(color), level);
    if (random)
        line += " ランダム";
    line += " ";
    return line;
}

// the thinking line   2. the watch   3. engine settings   4. start
void CEngineDriver::StartThinking(int color, int level, int random, int timeUsed, int allMoves) {
    // A search still running reads the settings and the move-line buffer
    // written below: it ends first (Start would stop it only afterwards).
    if (m_Engine.m_bBusy)
        m_Engine.Stop();
    // Ends the line of a search that was superseded and will not report, before the new thinking
    // line is printed.
    CloseOpenLine();
    m_bSolved = false;
    if (m_OutputText)
        m_OutputText(ThinkingLine(color, level, random));
    m_bLineOpen = true;
    m_ThinkWatch.Restart();
    SEngineRequest request;
    request.m_pBoard = &m_Doc.m_Board;
    request.m_nColor = color;
    request.m_nLevel = level;
    request.m_bRandom = random;
    request.m_nTimeUsed = timeUsed;
    // A game between computers does not use the document's book setting; 5 is passed whatever the
    // user chose.
    request.m_nBookMode = m_Doc.m_nMode == MODE_COMPUTERS ? 5 : m_Doc.m_nBookMode;
    request.m_nFirstPut = m_Doc.m_nFirstPut;
    request.m_bAllMoves = allMoves;
    request.m_bForceExact = m_nForce == FORCE_EXACT;
    request.m_bForceWinLoss = m_nForce == FORCE_WIN_LOSS;
    m_nForce = FORCE_NONE; // the next search only
    m_Engine.m_hWnd = &m_Reports;
    // The request holds only a pointer to the move line, so the line lives in a member that
    // outlasts this call and not in a local array.
    m_Doc.GetMoveList(m_cMoveLine);
    request.m_pMoveLine = m_cMoveLine;
    m_Engine.Start(request);
}

void CEngineDriver::StopEngine() {
    m_Engine.Stop();
    // Stop retires the search: its result is never shown.
    CloseOpenLine();
    // Cleared so the result of a later analysis is not taken for that of the solve just stopped.
    m_bSolving = false;
}

void CEngineDriver::CloseOpenLine() {
    if (!m_bLineOpen)
        return;
    // The flag is dropped even when no output window is connected, so a second call does nothing.
    m_bLineOpen = false;
    if (m_OutputText)
        m_OutputText("\r\n");
}

void CEngineDriver::ClearMoveValues() {
    // Called when the position changes: the values per square and the text of the last solve
    // belong to the old position.
    m_Engine.ForgetMoveValues();
    m_bSolved = false;
}

std::string CEngineDriver::SolvedText() const {
    return m_bSolved ? CValueText::Solved(m_bSolvedWinLoss, m_nSolvedMove, m_nSolvedValue)
                     : std::string();
}

std::string CEngineDriver::MoveValueText(int square) const {
    const SEngineReport report = m_Engine.GetReport();
    return CValueText::Move(report.m_nMoveEval[square], report.m_bWinLoss != 0);
}

void CEngineDriver::ResetEngine() {
    m_Engine.Reset();
    // Set again after the reset, so the reports have their target whatever Reset does to it.
    m_Engine.m_hWnd = &m_Reports;
}

void CEngineDriver::ClearWinFlags() {
    m_Engine.m_bBlackWin = 0;
    m_Engine.m_bWhiteWin = 0;
}

bool CEngineDriver::OnEngineMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    if (message != WM_ENGINE_RESULT && message != WM_ENGINE_PROGRESS)
        return false;
    // wParam carries the address of the reporting engine, and lParam packs the search's serial
    // with the value. The serial is compared because a message already in the queue cannot be
    // called back by a Stop; such a late report answers false.
    if (wParam != reinterpret_cast<intptr_t>(&m_Engine) ||
        !m_Engine.IsCurrent(EngineMessageSerial(lParam)))
        return false;
    if (message == WM_ENGINE_RESULT)
        OnEngineResult(EngineMessageValue(lParam));
    else
        OnEngineProgress(EngineMessageValue(lParam));
    return true;
}

// Takes the move number from the document's board, so it has to be called before the chosen move
// is applied.
std::string CEngineDriver::ResultLine(int square, double seconds) const {
    return FormatResultLine(m_Engine, square, seconds, m_Doc.m_Board.m_nMoveNo, m_nWinner);
}

std::string CEngineDriver::FormatResultLine(const CRevEngine& e, int square, double seconds,
                                            int moveNo, int winner) {
    const std::string value =
        e.m_nResult == EVAL_ONLY_MOVE ? std::string("--") : Format("%d", e.m_nResult);
    // Win/loss is tested first and names the depth even if the exact flag is set too; the plain
    // depth is shown only when neither is.
    const std::string depth = e.m_bWinLoss ? std::string("必勝読")
                              : e.m_bExact ? std::string("完全読")
                                           : Format("%d", e.m_nDepth);
    // The range is checked because moveNo indexes the engine's schedule directly; outside 0-63 the
    // line shows 0.
    const int schedule = moveNo >= 0 && moveNo < 64 ? e.m_nSchedule[moveNo] : 0;
    const char* winnerText = winner == 1 ? " ●必勝" : winner == 2 ? " ○必勝" : "";
    // Square 18 prints as c3: 18 % 8 = 2 gives 'c', 18 / 8 + 1 gives 3. The bracket shows the
    // total time with this search, cut to whole seconds, over the schedule: 12 used before and 3.7
    // now give 15.
    return Format("推奨手:%c%d 評価値:%3s Leaf:%5lld 仮評価Leaf:%5lld Node:%5lld 時間:%0.1f(%d/%d) "
                  "Cache:%2d%% 読Lv:%s %s %s %s %s\r\n",
                  'a' + square % 8, square / 8 + 1, value.c_str(),
                  static_cast<long long>(e.m_nLeaf), static_cast<long long>(e.m_nTempLeaf),
                  static_cast<long long>(e.m_nNode), seconds,
                  static_cast<int>(e.GetRequest().m_nTimeUsed + seconds), schedule,
                  e.IsSolving() ? e.m_Solver.GetFillRate() : e.m_Hash.GetFillRate(), depth.c_str(),
                  e.m_bTimeOut ? "LvDown" : "", e.m_bBookMove ? "[定石]" : "", winnerText,
                  e.m_bWinStop ? "必勝停止" : "");
}

void CEngineDriver::OnEngineResult(int square) {
    // Read first, so that the output and drawing below do not count as thinking time.
    const double t = m_ThinkWatch.GetSeconds();
    // A game that ended meanwhile takes no result.
    if (m_Doc.m_nState == STATE_END || square < 0 || square >= 64) {
        CloseOpenLine();
        m_bSolving = false;
        return;
    }
    m_nWinner = m_Engine.m_bBlackWin ? 1 : m_Engine.m_bWhiteWin ? 2 : 0;
    // The value of the position searched stays with the game (the analysis
    // window's graph); an only move was not valued.
    if (m_Engine.m_nResult != EVAL_ONLY_MOVE)
        m_Doc.KeepValue(m_Engine.m_nResult);
    if (m_OutputText)
        m_OutputText(ResultLine(square, t));
    // The result line brought its own line end; with the flag left set, the next search would
    // print an empty line first.
    m_bLineOpen = false;
    // Ahead by more than 8 discs; the only move has no value.
    if (m_Engine.m_nResult == EVAL_ONLY_MOVE)
        m_nAdvantage = 0;
    else
        m_nAdvantage = m_Engine.m_nResult > 8 ? 1 : m_Engine.m_nResult < -8 ? 2 : 0;
    // The computer's move, or the end of an analysis; a solve's result
    // stays in the status bar.
    if (m_Doc.m_nState == STATE_THINK) {
        // ApplyMove can start the next search before it returns, so the flag is settled first and
        // nothing is done after it.
        m_bSolving = false;
        ApplyMove(square);
        return;
    }
    // The solve is copied out of the engine because the next search overwrites the engine's result
    // while SolvedText may still be asked for.
    if (m_bSolving) {
        m_bSolving = false;
        m_bSolved = true;
        m_bSolvedWinLoss = m_Engine.m_bWinLoss != 0;
        m_nSolvedMove = square;
        m_nSolvedValue = m_Engine.m_nResult;
    }
    m_Screen.DrawStatus();
    if (m_Doc.m_bShowEval && m_bRightDown && m_RedrawOverlay)
        m_RedrawOverlay();
}

void CEngineDriver::OnEngineProgress(int percent) {
    m_nProgress = percent;
    m_Screen.DrawStatus();
    if (m_Doc.m_bShowEval && m_bRightDown && m_RedrawOverlay)
        m_RedrawOverlay();
}

void CEngineDriver::StartSolve(bool exact) {
    if (m_MoveOutputHome)
        m_MoveOutputHome();
    // The order matters: StopEngine clears m_bSolving, StartSearch drops the old solved text and
    // uses up m_nForce, and only then is the new search marked as a solve.
    StopEngine();
    m_nForce = exact ? FORCE_EXACT : FORCE_WIN_LOSS;
    StartSearch(m_Doc.m_nTurn, true);
    m_bSolving = true;
}

void CEngineDriver::ToggleShowEval() {
    m_Doc.m_bShowEval = !m_Doc.m_bShowEval;
    m_bSolved = false;
    // The search running in this state is choosing the computer's move, so the switch changes only
    // the display and must not stop it.
    if (m_Doc.m_nState == STATE_THINK)
        return;
    if (!m_Doc.m_bShowEval)
        StopEngine();
    else
        StartSearch(m_Doc.m_nTurn, true);
}
