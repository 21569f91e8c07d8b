// CGameController: runs a game between the moves. It plays a move on the
// document, hands the turn over, decides passes and the end of the game, shows
// the end-of-game result and appends games between the user and the computer
// to the results log; it keeps the two players' clocks, starts every new or
// opened game, stops the game, steps through its record and resumes it.
//
// It owns nothing but its stopwatch: the game lives in the document
// (CPelmoraDoc), the window behind IGameScreen, the engine in whoever derives
// from this class (the board view). The engine is reached through the
// protected virtual hooks StartThinking / StopEngine / ResetEngine /
// ClearWinFlags / ClearMoveValues, which the engine driving fills in.
//
// Everything runs on the window thread. Nothing here changes m_Board while a
// search runs: the callers stop the engine before a person's move, and the
// computer's move arrives only after its search has ended.
#pragma once

#include "engine/StopWatch.h"

#include <ctime>
#include <string>

class CPelmoraDoc;
class IGameScreen;

// Steps of Navigate.
enum {
    NAV_FIRST = -2,  // "初めに戻る"
    NAV_BACK = -1,   // "一手戻る"
    NAV_STOP = 0,    // "停止"
    NAV_FORWARD = 1, // "一手進む"
    NAV_LAST = 2,    // "最後に進む"
};

class CGameController {
  public:
    CGameController(CPelmoraDoc& doc, IGameScreen& screen);
    virtual ~CGameController() = default;

    // Plays square for the colour to move and carries the game on: pass,
    // end of game, or the next search, once the screen has turned the discs
    // (IGameScreen::AnimateFlip). Answers false, changing nothing, when
    // no game runs (the state is neither thinking nor input) or the square is
    // not a legal move of m_nTurn.
    bool ApplyMove(int square);
    // Finishes the game: state, result box, and in the user-against-computer
    // modes one line in rec.txt with the rating updated.
    void EndGame();
    // Starts a new or opened game as the document holds it.
    void OnInitialUpdate();
    // Stops the game and steps through the record by one of the NAV_ kinds.
    void Navigate(int kind);
    // Stops the game and shows the position of history index (clamped to
    // the record), as stepping there one move at a time would.
    void NavigateTo(int index);
    // Continues the game from the position shown; later moves are forgotten.
    // At the final position of a game, where neither colour can move, the
    // game is simply over again: no search, no second line in the log.
    void Resume();
    // The one-second clock timer: the running player's time goes on.
    void OnClockTick();

    // Starts a search of m_Board for color: with the analysis settings
    // (m_nLevelR, no random play, no clock, m_bNoCut) or the computer's own
    // settings for that colour (its level, random flag, clock, not all moves).
    void StartSearch(int color, bool analysis);

    // The local date and time as the results log writes it: year/month/day
    // hour:minute:second without leading zeros, e.g. "2015/3/7 21:5:9".
    static std::string FormatLogDate(const std::tm& when);
    // "(あなた)", "(Lv5)", "(Lv5 ﾗﾝﾀﾞﾑ)" or "" for a colour in the end-of-game box.
    std::string PlayerLabel(int color) const;

    int m_nWinner;          // proven winner of the last analysis: 0 none, 1 black, 2 white
    int m_nAdvantage;       // who leads by the last analysis: 0 even, 1 black, 2 white
    int m_bRightDown;       // the right mouse button is held on the board
    int m_nProgress;        // progress of the running search, percent
    CStopWatch m_MoveWatch; // time of the player to move since the last stamp

  protected:
    // ApplyMove's steps after the flip. PassTurn hands the turn back to the
    // colour that just moved and answers whether it can move; CarryOn draws
    // the marker, restarts the mover's clock and starts the next search.
    bool PassTurn(bool youPlay);
    void CarryOn();
    // Navigate and NavigateTo: the step of kind, or with index >= 0 that index.
    void StopAndStep(int kind, int index);

    // Starts a search of m_Board: colour to move, level 1-11, random play,
    // the mover's used time in whole seconds (-1: no clock), every root move
    // with the full window.
    virtual void StartThinking(int color, int level, int random, int timeUsed, int allMoves);
    // Stops a running search and waits for it to end.
    virtual void StopEngine();
    // Resets the engine for a new game and points its reports at this window.
    virtual void ResetEngine();
    // Forgets the engine's proven-winner flags.
    virtual void ClearWinFlags();
    // Forgets the per-move values of the last analysis: they belong to a
    // position that is no longer shown (a move, a new game, a step).
    virtual void ClearMoveValues();

    CPelmoraDoc& m_Doc;
    IGameScreen& m_Screen;
};
