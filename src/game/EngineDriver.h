// CEngineDriver: the game controller joined to its engine. It fills in the
// controller's engine hooks - starting a search with the thinking line in the
// output window, stopping, resetting - and handles the engine's two reports:
// the result (the result line, the judgement of the position and, when the
// computer was thinking, its move) and the progress. It also runs the two
// solving commands "完全読み" and "必勝読み" and the evaluation display switch.
//
// Reports reach it through OnEngineMessage, which drops every report that is
// not from its engine's current search: a result posted just before a Stop,
// a new game or another Start is never applied to the game that follows.
//
// Values are from black's point of view, in discs of final margin.
// Qt-free: the window supplies the output window and the overlay as callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/StopWatch.h"
#include "game/GameController.h"

class CRevEngine;
class IMessageTarget;

class CEngineDriver : public CGameController {
  public:
    // reports is where the engine posts (the window's message target).
    CEngineDriver(CPelmoraDoc& doc, IGameScreen& screen, CRevEngine& engine,
                  IMessageTarget& reports);

    // Appends text to the output window (no line end is added).
    std::function<void(const std::string&)> m_OutputText;
    // Redraws the value overlay from the engine's reported move values for m_nTurn.
    std::function<void()> m_RedrawOverlay;
    // Moves the output window back to its corner when it is shown.
    std::function<void()> m_MoveOutputHome;

    // A posted message: answers true when it was a report of the engine's
    // current search and has been handled; anything else is dropped.
    bool OnEngineMessage(unsigned message, intptr_t wParam, intptr_t lParam);
    // The result message: square chosen by the finished search.
    void OnEngineResult(int square);
    // The progress message, in percent.
    void OnEngineProgress(int percent);
    // "完全読み" (exact) or "必勝読み" (win/loss) of the position shown.
    void StartSolve(bool exact);
    // "評価値表示": switches the display and, outside STATE_THINK, stops the
    // engine or starts an analysis.
    void ToggleShowEval();

    // The status text of the last solve ("完全読み 最善手:c3 ●+32"), shown
    // while the game is stopped until the next command; "" when none.
    std::string SolvedText() const;
    // The overlay text of a square from the engine's reported move values.
    std::string MoveValueText(int square) const;

    // "%2d手目●..." up to the trailing space; the result line completes it.
    std::string ThinkingLine(int color, int level, int random) const;
    // The result line of the last finished search, ending "\r\n".
    std::string ResultLine(int square, double seconds) const;
    // The same for any engine: moveNo of the searched position, winner 0 none,
    // 1 black, 2 white proven to win, seconds the time the search took.
    static std::string FormatResultLine(const CRevEngine& engine, int square, double seconds,
                                        int moveNo, int winner);

    void StopEngine() override;

  protected:
    void StartThinking(int color, int level, int random, int timeUsed, int allMoves) override;
    void ResetEngine() override;
    void ClearWinFlags() override;
    void ClearMoveValues() override;

  private:
    // Ends the output line of a search whose result will never come (it was
    // stopped or superseded), so the next line starts on a line of its own.
    void CloseOpenLine();

    CRevEngine& m_Engine;
    IMessageTarget& m_Reports;
    CStopWatch m_ThinkWatch;
    uint8_t m_cMoveLine[64];  // the move line the running search reads
    bool m_bLineOpen = false; // a thinking line waits for its result line
    bool m_bSolving = false;  // the running search is a solve command's
    // The solve a solve command asks of the next search.
    enum EForce { FORCE_NONE, FORCE_WIN_LOSS, FORCE_EXACT };
    EForce m_nForce = FORCE_NONE;
    bool m_bSolved = false; // a solve's result is shown until the next command
    bool m_bSolvedWinLoss = false;
    int m_nSolvedMove = -1;
    int m_nSolvedValue = 0;
};
