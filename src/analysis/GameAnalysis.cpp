/*
 * Scores the positions of a game line with the engine, one search at a time, and works out how
 * many discs each played move lost. Run hands over to StartNext, which settles game ends and
 * forced moves itself and starts a search for the next position that has a choice. The result
 * comes back through OnEngineMessage, which stores it with Settle and calls StartNext again, until
 * no position is left and Finish ends the run. During a run the engine's m_hWnd points at the
 * analysis's own report target; Finish puts the former one back. m_nSerial ties messages to the
 * latest request.
 */
#include "analysis/GameAnalysis.h"

#include "core/Score.h"
#include "engine/RevEngine.h"
#include "records/PelmoraDoc.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A value rather than one of the engine's marker codes.
bool IsValue(int v) {
    return v > -1000 && v < 1000;
}

} // namespace

int CGameAnalysis::Discs(int value) {
    // Beyond kWinScore the margin is added to it: kWinScore + 6 gives 6, -kWinScore - 6 gives -6.
    if (value > kWinScore)
        return value - kWinScore;
    if (value < -kWinScore)
        return value + kWinScore;
    // A win/loss result says who wins, not by how much: one disc.
    if (value == kWinScore || value == -kWinScore)
        return value > 0 ? 1 : -1;
    return value;
}

int CGameAnalysis::Loss(const int32_t* moveEval, int played, int colour, int* best) {
    // Values count for black, so white's are negated. With white to move and values -4 and 2, the
    // best is 4; playing the other square gives -2, a loss of 6.
    const int sign = colour == BLACK ? 1 : -1;
    int bestSquare = -1, bestDiscs = 0;
    for (int s = 0; s < 64; s++) {
        if (!IsValue(moveEval[s]))
            continue;
        const int d = sign * Discs(moveEval[s]);
        // On a tie the lowest square stays the best; best is -1 if no square has a value.
        if (bestSquare < 0 || d > bestDiscs) {
            bestSquare = s;
            bestDiscs = d;
        }
    }
    if (best)
        *best = bestSquare;
    if (played < 0 || played >= 64 || !IsValue(moveEval[played]) || bestSquare < 0)
        return 0;
    return std::max(0, bestDiscs - sign * Discs(moveEval[played]));
}

bool CGameAnalysis::Start(const CGameLine& line, int level, CRevEngine& engine,
                          IMessageTarget& reports) {
    if (m_bRunning)
        Cancel();
    m_Line = line;
    m_Results.assign(m_Line.Positions().size(), SPositionResult());
    m_nLevel = std::clamp(level, 1, 11);
    return Run(engine, reports);
}

// Takes up a cancelled or rebased analysis at the level of the last Start; StartNext skips what is
// already done.
bool CGameAnalysis::Continue(CRevEngine& engine, IMessageTarget& reports) {
    if (m_bRunning || m_Results.empty() || IsComplete())
        return false;
    return Run(engine, reports);
}

bool CGameAnalysis::Run(CRevEngine& engine, IMessageTarget& reports) {
    m_pEngine = &engine;
    m_pReports = &reports;
    m_nCurrent = -1;
    if (engine.m_bBusy)
        engine.Stop();
    m_pGameTarget = engine.m_hWnd;
    // Set before StartNext, because Finish clears it when nothing needs a search; the caller then
    // gets false.
    m_bRunning = true;
    StartNext();
    return m_bRunning;
}

void CGameAnalysis::StartNext() {
    const std::vector<SLinePosition>& positions = m_Line.Positions();
    const int n = static_cast<int>(positions.size());
    m_nPercent = 0;
    for (int k = m_nCurrent + 1; k < n; k++) {
        const SLinePosition& p = positions[k];
        SPositionResult& r = m_Results[k];
        if (r.m_bDone)
            continue;
        if (p.m_nToMove == 0) {
            // The end of the game: its disc difference.
            r.m_bDone = r.m_bValued = r.m_bExact = true;
            r.m_nValue = p.m_Board.m_nBlack - p.m_Board.m_nWhite;
            continue;
        }
        int moves[64];
        if (p.m_Board.ListMoves(moves, p.m_nToMove, -1, -1) == 1) {
            // Nothing to choose: no loss, and the value of what follows.
            r.m_bDone = true;
            r.m_nBest = moves[0];
            continue;
        }
        m_nCurrent = k;
        int used = 0;
        // The squares played before position k, ended by 0xFF. A repeated solve of the same
        // position uses them again.
        for (int i = 0; i < k; i++)
            m_cMoveLine[used++] = static_cast<uint8_t>(positions[i].m_nPlayed);
        m_cMoveLine[used] = 0xFF;
        CRevEngine& e = *m_pEngine;
        e.m_hWnd = m_pReports;
        StartEngine(k, false);
        return;
    }
    m_nCurrent = n;
    Finish();
}

void CGameAnalysis::StartEngine(int k, bool exact) {
    const SLinePosition& p = m_Line.Positions()[k];
    CRevBoard board = p.m_Board;
    SEngineRequest request;
    request.m_pBoard = &board;
    request.m_nColor = p.m_nToMove;
    request.m_pMoveLine = m_cMoveLine;
    request.m_nLevel = m_nLevel;
    request.m_nBookMode = 0;
    request.m_bAllMoves = 1;
    request.m_bForceExact = exact;
    m_pEngine->Start(request);
    // Read after Start, so that it names this request and messages of earlier ones are turned
    // away.
    m_nSerial = m_pEngine->GetSerial();
}

void CGameAnalysis::Finish() {
    m_bRunning = false;
    if (m_pEngine) {
        m_pEngine->m_hWnd = m_pGameTarget;
        // The overlay of the window reads the last report: not ours.
        m_pEngine->ForgetMoveValues();
    }
}

// Reads the engine's state for the search just ended, so it must run before StartNext starts
// another.
void CGameAnalysis::Settle(int k, const int32_t* moveEval, int result) {
    SPositionResult& r = m_Results[k];
    const SLinePosition& p = m_Line.Positions()[k];
    r.m_bDone = true;
    std::copy(moveEval, moveEval + 64, r.m_nMoveEval.begin());
    r.m_nLoss = Loss(moveEval, p.m_nPlayed, p.m_nToMove, &r.m_nBest);
    if (r.m_nBest >= 0) {
        r.m_nValue = Discs(moveEval[r.m_nBest]);
        r.m_bValued = true;
    } else if (IsValue(result)) {
        r.m_nValue = Discs(result);
        r.m_bValued = true;
    }
    r.m_bExact = m_pEngine->m_bExact != 0;
}

bool CGameAnalysis::OnEngineMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    // Only messages of this engine and of the latest request count, and only while the engine is
    // still on that request. False leaves the message to the caller.
    if (!m_bRunning || !m_pEngine || wParam != reinterpret_cast<intptr_t>(m_pEngine) ||
        EngineMessageSerial(lParam) != m_nSerial || !m_pEngine->IsCurrent(m_nSerial))
        return false;
    if (message == WM_ENGINE_PROGRESS) {
        m_nPercent = std::clamp(EngineMessageValue(lParam), 0, 100);
        return true;
    }
    if (message != WM_ENGINE_RESULT)
        return false;
    CRevEngine& e = *m_pEngine;
    if (e.IsWinLossMode()) {
        // The level solves for win or loss here: solve the margin instead.
        StartEngine(m_nCurrent, true);
        return true;
    }
    Settle(m_nCurrent, e.m_nMoveEval, e.m_nResult);
    StartNext();
    return true;
}

void CGameAnalysis::Cancel() {
    if (!m_bRunning)
        return;
    // Once the engine has moved on to another request, that search is not ours to stop. Finished
    // results stay for Continue.
    if (m_pEngine->IsCurrent(m_nSerial))
        m_pEngine->Stop();
    Finish();
}

bool CGameAnalysis::CheckTakenOver() {
    if (!m_bRunning || m_pEngine->IsCurrent(m_nSerial))
        return false;
    Finish();
    return true;
}

bool CGameAnalysis::IsComplete() const {
    // Without the empty check, an analysis that was never started would count as complete.
    return !m_Results.empty() && Done() == Total();
}

int CGameAnalysis::Done() const {
    return static_cast<int>(std::count_if(m_Results.begin(), m_Results.end(),
                                          [](const SPositionResult& r) { return r.m_bDone; }));
}

int CGameAnalysis::Progress() const {
    if (m_Results.empty())
        return 0;
    // The running search adds its share of one position: 3 of 10 done and the fourth at 50 percent
    // give (300 + 50) / 10 = 35.
    const int busy = m_bRunning && m_nCurrent >= 0 && m_nCurrent < Total() ? m_nPercent : 0;
    return std::min(100, (Done() * 100 + busy) / Total());
}

bool CGameAnalysis::ValueAt(int k, int& discs) const {
    const int n = static_cast<int>(m_Results.size());
    // Walks forward over forced moves: if 5 and 6 are forced and 7 is worth 4, position 5 is worth
    // 4 too. A position not yet done ends the walk without a value.
    for (; k >= 0 && k < n && m_Results[k].m_bDone; k++) {
        if (m_Results[k].m_bValued) {
            discs = m_Results[k].m_nValue;
            return true;
        }
        // Only an only move hands its value on.
        if (m_Results[k].m_nBest < 0)
            return false;
    }
    return false;
}

bool CGameAnalysis::LossAt(int k, int& discs) const {
    if (k < 0 || k >= Total() || !m_Results[k].m_bDone || m_Line.Positions()[k].m_nPlayed < 0)
        return false;
    discs = m_Results[k].m_nLoss;
    return true;
}

void CGameAnalysis::Rebase(const CGameLine& line) {
    if (m_bRunning)
        return;
    // Compared before m_Line is replaced. Positions after the shared ones get empty results, which
    // Continue then searches.
    const int same = m_Line.SamePositions(line);
    std::vector<SPositionResult> kept(line.Positions().size());
    for (int k = 0; k < same && k < static_cast<int>(kept.size()) && k < Total(); k++) {
        // The last shared position may have seen another move played since:
        // its loss is judged again from the values of every move.
        const SLinePosition& p = line.Positions()[k];
        kept[k] = m_Results[k];
        if (kept[k].m_bDone && p.m_nToMove != 0)
            kept[k].m_nLoss = Loss(kept[k].m_nMoveEval.data(), p.m_nPlayed, p.m_nToMove);
    }
    m_Line = line;
    m_Results = kept;
}

void CGameAnalysis::Clear() {
    Cancel();
    m_Results.clear();
    m_Line = CGameLine();
}
