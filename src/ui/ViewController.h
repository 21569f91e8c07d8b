// CViewController: the game controller of the board view joined to its
// engine. It fills in the controller's engine hooks - starting a search with
// the thinking line in the output window, stopping, resetting - and handles
// the engine's two reports: the result (the result line, the judgement, and
// the computer's move) and the progress. It also runs the two solving
// commands. Values are from black's point of view, in discs.
#pragma once

#include "core/GameController.h"

#include <cstdint>
#include <functional>
#include <string>

class CRevEngine;
class IMessageTarget;

class CViewController : public CGameController {
public:
    CViewController(CPelmoraDoc& doc, IGameScreen& screen, CRevEngine& engine,
                    IMessageTarget& reports);

    // Where the thinking and result lines go (the output window).
    std::function<void(const std::string&)> m_OutputText;
    // Draws the value overlay while the right button is held.
    std::function<void()> m_RedrawOverlay;

    // WM_USER+5 with the chosen square; WM_USER+6 with the percent.
    void OnEngineResult(int square);
    void OnEngineProgress(int percent);
    // "完全読み" (exact) and "必勝読み" (win/loss) of the position shown.
    void StartSolve(bool exact);
    // "評価値表示": switches the display and starts or stops the analysis.
    void ToggleShowEval();

    // The result line of the last finished search, as the output window gets it.
    std::string ResultLine(int square, double seconds) const;

    void StopEngine() override;

protected:
    void StartThinking(int color, int level, int random, int timeUsed, int allMoves) override;
    void ResetEngine() override;
    void ClearWinFlags() override;

private:
    CRevEngine& m_Engine;
    IMessageTarget& m_Reports;
    CStopWatch m_ThinkWatch;
    uint8_t m_cMoveLine[64];  // the move line the running search reads
};
