// IGameScreen: what the game controller asks of the board view's window while
// it runs a game - the flip animation, the status bar, the last-move marker,
// redraws, the evaluation-breakdown window and the one-second clock timer.
// The Qt board view implements it; tests use a recorder. Message boxes do not
// go through here but through the platform's PmMessageBox.
#pragma once

#include <functional>

class CRevBoard;

class IGameScreen {
  public:
    virtual ~IGameScreen() = default;

    // Turns the discs of the move just played on square; before is the
    // position before it, the document's m_Board already holds the one after.
    // then carries the game on once the discs have turned: at once where
    // nothing is animated, at the end of the animation on the board view.
    virtual void AnimateFlip(int square, const CRevBoard& before, std::function<void()> then) = 0;
    // Status panes 0 and 1 (state, move number, disc counts) and the clocks.
    virtual void DrawStatus() = 0;
    // Status pane 2 only: the two clocks.
    virtual void DrawClock() = 0;
    // The marker on the last move's square: on draws it, off erases it.
    virtual void DrawLastMove(bool on) = 0;
    // The board of the document's m_Board without legal-move hints.
    virtual void RedrawBoardWithoutHints() = 0;
    // Every view of the document, from scratch.
    virtual void RedrawAllViews() = 0;
    // Replaces the text of the board-evaluation window for the shown position.
    virtual void RebuildBreakdown() = 0;
    // Kills the clock timer if one runs and sets it again (timer 1, every
    // periodMs); each expiry calls the controller's OnClockTick.
    virtual void ReplaceClockTimer(int periodMs) = 0;
};
