// CPelmoraView: the board view. It paints the document's position with the
// margin, the coordinates, the last-move marker, the numbers of a stopped
// game, the legal moves and analysis values while the right button is held,
// and the flip animation; it plays moves on a left click or on a square typed
// as its column letter and row digit ("f" then "5"). It owns the
// engine, the game controller joined to it, the output and board-evaluation
// windows, the clock timer and the bridge that brings the engine's reports
// to the window thread. The status bar texts go out through StatusText
// whenever the game's state changes; painting only paints.
#pragma once

#include "game/GameScreen.h"
#include "records/DocumentHost.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CEngineBridge;
class CInfoWindow;
class CPelmoraDoc;
class CRevEngine;
class CEngineDriver;

class CPelmoraView : public QWidget, public IGameScreen, public IDocumentHost {
    Q_OBJECT
  public:
    CPelmoraView(CPelmoraDoc& doc, QWidget* parent = nullptr);
    ~CPelmoraView() override;

    int m_nMargin = 20;
    static constexpr int kMinBoard = 240; // the smallest board side, pixels
    CInfoWindow* m_pOutput;
    CInfoWindow* m_pBoardInfo;

    CPelmoraDoc& Doc() { return m_Doc; }
    CEngineDriver& Controller() { return *m_pController; }
    CRevEngine& Engine() { return *m_pEngine; }

    // The board: the largest square that leaves the margin on every side of
    // the client area, centred in it.
    QRect GetBoardRect() const;
    // The legal moves of the side to move always shown as small dots
    // (a setting); the right button shows them in any case.
    void SetShowLegalMoves(bool on);
    bool ShowsLegalMoves() const;
    // The square under a client point, or -1 outside the board (the right
    // and bottom edges are outside).
    int SquareAt(QPoint point) const;

    // The flip animation draws frames; off (tests) only shows the result.
    void SetAnimationEnabled(bool on) { m_bAnimate = on; }
    bool IsAnimating() const { return m_Anim.m_bActive; }
    // Flip frames drawn since the view was made (seven per move unless cut).
    int FramesDrawn() const { return m_nFramesDrawn; }
    // The column (0-7) of a square being typed, marked on the board until
    // its row digit comes, Escape clears it, another letter replaces it or
    // the person's turn is over; -1 none.
    int TypedColumn() const;

    // Commands of the menu that belong to the view.
    void OnInitialUpdate();
    void ToggleOutputWindow();
    void ToggleBoardInfoWindow();
    void StopEngineNow();
    // Stops the game and shows the position of history index, as stepping
    // back or forward to it does (the analysis window's move list).
    void GoToPosition(int index);

    // IGameScreen
    void AnimateFlip(int square, const CRevBoard& before, std::function<void()> then) override;
    void DrawStatus() override;
    void DrawClock() override;
    void DrawLastMove(bool on) override;
    void RedrawBoardWithoutHints() override;
    void RedrawAllViews() override;
    void RebuildBreakdown() override;
    void ReplaceClockTimer(int periodMs) override;

    // IDocumentHost
    bool RunNewGameDialog(int& mode, int& blackLevel, int& whiteLevel,
                          CScoreTable& results) override;
    int ChooseGame(const std::vector<std::string>& games) override;
    void StopEngine() override;

  signals:
    void StatusText(int pane, const QString& text);
    void StateChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnEngineMessage(unsigned message, qintptr wParam, qintptr lParam);
    // A left click on square (-1 outside the board), typed or with the mouse.
    void PlayAt(int square);
    void ClearTyped();
    void SetPane(int pane, const QString& text);
    void SetStatusPanes();
    // The caller's StateChanged after a move, or at the end of its animation.
    void NotifyStateChanged();
    // The flip animation's steps on m_AnimTimer, its end, and what it held back.
    void AdvanceFlip();
    void FinishFlip();
    bool HoldInput(QObject* watched, QEvent* event);
    void ReleaseHeld();

    CPelmoraDoc& m_Doc;
    std::unique_ptr<CEngineBridge> m_pBridge;
    std::unique_ptr<CRevEngine> m_pEngine;
    std::unique_ptr<CEngineDriver> m_pController;
    QTimer m_ClockTimer;
    bool m_bAnimate = true;
    bool m_bMarkerOn = true;
    bool m_bShowMoves = false;
    bool m_bCutAnimation = false;
    int m_nFramesDrawn = 0;
    int m_nTypedColumn = -1;
    int m_nTypedMoveNo = 0;  // the move number of the board the column was typed on
    int m_nTypedSquare = -1; // a typed square, marked while its move starts

    // The flip animation: three pauses of 50 ms, then seven frames; the
    // timer drives it and then carries the game on at its end.
    struct Animation {
        bool m_bActive = false;
        int m_nSquare = -1;
        int m_nFrame = -1; // -1: only the placed disc; 0-6 the frames
        int m_nPauses = 0; // pauses of 50 ms waited before the first frame
        int m_nDelay = 40; // between frames, ms (the flip speed)
        std::unique_ptr<CRevBoard> m_pBefore;
        std::function<void()> m_Then;
    } m_Anim;
    QTimer m_AnimTimer;
    // What arrived during an animation, in its order, and comes after it:
    // the window system's input (the event and its receiver) and the
    // engine's reports.
    struct Held {
        QPointer<QObject> m_pTarget;
        std::shared_ptr<QEvent> m_pEvent;
        unsigned m_nMessage = 0;
        qintptr m_wParam = 0, m_lParam = 0;
    };
    std::vector<Held> m_Held;
};
