#include "ui/PelmoraView.h"

#include "book/BoardBreakdown.h"
#include "engine/RevEngine.h"
#include "game/EngineDriver.h"
#include "records/PelmoraDoc.h"
#include "ui/BoardPainter.h"
#include "ui/DialogGameChoice.h"
#include "ui/DialogNewGame.h"
#include "ui/EngineBridge.h"
#include "ui/InfoWindow.h"
#include "ui/Sound.h"
#include "ui/StatusText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

CPelmoraView::CPelmoraView(CPelmoraDoc& doc, QWidget* parent)
    : QWidget(parent), m_Doc(doc), m_pBridge(std::make_unique<CEngineBridge>()),
      m_pEngine(std::make_unique<CRevEngine>()) {
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted: no erasing, no flicker
    setFocusPolicy(Qt::StrongFocus);       // squares can be typed
    // Room for a board whose discs and values can still be read.
    setMinimumSize(2 * m_nMargin + kMinBoard, 2 * m_nMargin + kMinBoard);
    m_pController = std::make_unique<CEngineDriver>(doc, *this, *m_pEngine, *m_pBridge);
    m_pEngine->m_hWnd = m_pBridge.get();

    m_pOutput = new CInfoWindow(QStringLiteral("アウトプット"), true);
    m_pBoardInfo = new CInfoWindow(QStringLiteral("盤面評価値"), false);
    connect(m_pOutput, &CInfoWindow::VisibilityChanged, this, &CPelmoraView::StateChanged);
    connect(m_pBoardInfo, &CInfoWindow::VisibilityChanged, this, &CPelmoraView::StateChanged);

    m_pController->m_OutputText = [this](const std::string& text) {
        m_pOutput->AppendInfo(text.c_str());
    };
    m_pController->m_RedrawOverlay = [this]() { update(); };
    m_pController->m_MoveOutputHome = [this]() {
        if (m_pOutput->m_bVisible)
            m_pOutput->PlaceBeside(window());
    };

    connect(m_pBridge.get(), &CEngineBridge::EngineMessage, this, &CPelmoraView::OnEngineMessage);
    connect(&m_ClockTimer, &QTimer::timeout, this, [this]() {
        m_pController->OnClockTick();
        emit StateChanged();
    });
    m_AnimTimer.setSingleShot(true);
    m_AnimTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_AnimTimer, &QTimer::timeout, this, &CPelmoraView::AdvanceFlip);
}

CPelmoraView::~CPelmoraView() {
    m_ClockTimer.stop();
    m_AnimTimer.stop();
    qApp->removeEventFilter(this);
    m_pEngine->Stop();
    delete m_pOutput;
    delete m_pBoardInfo;
}

QRect CPelmoraView::GetBoardRect() const {
    // The largest square that leaves the margin on every side, centred.
    const int side = std::max(8, std::min(width(), height()) - 2 * m_nMargin);
    return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

int CPelmoraView::SquareAt(QPoint point) const {
    const QRect r = GetBoardRect();
    const int left = r.left(), top = r.top(), right = left + r.width(), bottom = top + r.height();
    if (point.x() < left || point.x() >= right || point.y() < top || point.y() >= bottom)
        return -1;
    const int column = ((point.x() - left) * 8) / (right - left);
    const int row = ((point.y() - top) * 8) / (bottom - top);
    return column + 8 * row;
}

// margin strips   2. board (hints while the right button is held)
// numbers of a stopped game   4. coordinates   5. values   6. marker
void CPelmoraView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = GetBoardRect();
    // The margin colour around the board: the strips of the margin and
    // whatever the square board leaves free of a window that is not square.
    const QRegion around = QRegion(rect()) - QRegion(r);
    for (const QRect& strip : around)
        p.fillRect(strip, CBoardPainter::kMargin);

    const CRevBoard& board = m_Doc.m_Board;
    const bool rightDown = m_pController->m_bRightDown != 0;
    const int hints = rightDown || ShowsLegalMoves() ? m_Doc.m_nTurn : 0;
    if (m_Anim.m_bActive && m_Anim.m_nFrame < 0) {
        CBoardPainter::DrawBoard(p, r, *m_Anim.m_pBefore, 0, false);
        CBoardPainter::DrawPlacedDisc(p, r, board, m_Anim.m_nSquare);
    } else {
        CBoardPainter::DrawBoard(p, r, board, hints, false);
        if (m_Anim.m_bActive)
            CBoardPainter::DrawFlipFrame(p, r, m_Anim.m_nFrame, board, *m_Anim.m_pBefore);
    }
    if (m_Doc.m_nState == STATE_STOP && !m_Anim.m_bActive)
        CBoardPainter::DrawMoveNumbers(p, r, board, m_Doc.m_cMoveNo, m_Doc.m_cMover, m_Doc.m_nLast);
    if (!m_Anim.m_bActive && (TypedColumn() >= 0 || m_nTypedSquare >= 0)) {
        // The square being typed: its column, then the square itself.
        const bool whole = m_nTypedSquare >= 0;
        const int top = whole ? m_nTypedSquare : TypedColumn();
        const CBoardPainter::Cell a = CBoardPainter::CellOf(r, top);
        const CBoardPainter::Cell b = CBoardPainter::CellOf(r, whole ? top : top + 56);
        p.setPen(QPen(QColor(255, 230, 80), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(a.x0 + 1, a.y0 + 1), QPoint(b.x1 - 1, b.y1 - 1)));
    }
    CBoardPainter::DrawCoordinates(p, r, m_nMargin);
    if (rightDown && m_Doc.m_bShowEval) {
        // A search may be writing its values: the overlay shows its last report.
        const SEngineReport report = m_pEngine->GetReport();
        CBoardPainter::DrawEvalOverlay(p, r, report.m_nMoveEval, m_Doc.m_nTurn,
                                       report.m_bWinLoss != 0);
    }
    if (m_bMarkerOn && !m_Anim.m_bActive)
        CBoardPainter::DrawLastMove(p, r, board, m_Doc.m_cMoveNo, true);
}

bool CPelmoraView::ShowsLegalMoves() const {
    // While a person is to move, or the game is stopped; not while the
    // computer thinks or after the end.
    return m_bShowMoves && (m_Doc.m_nState == STATE_INPUT || m_Doc.m_nState == STATE_STOP);
}

void CPelmoraView::SetShowLegalMoves(bool on) {
    m_bShowMoves = on;
    update();
}

void CPelmoraView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        m_pController->m_bRightDown = 1;
        update();
    }
}

void CPelmoraView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        m_pController->m_bRightDown = 0;
        update();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    ClearTyped();
    PlayAt(SquareAt(event->position().toPoint()));
}

void CPelmoraView::PlayAt(int square) {
    // ignored while the computer thinks   2. the background analysis ends
    // a legal square is played
    if (m_Doc.m_nState == STATE_THINK)
        return;
    if (m_Doc.m_nState == STATE_INPUT || m_Doc.m_bShowEval)
        m_pController->StopEngine();
    if (square >= 0 && m_Doc.m_nState == STATE_INPUT && m_Doc.m_Board.CanPut(square, m_Doc.m_nTurn))
        m_pController->ApplyMove(square);
    NotifyStateChanged();
}

void CPelmoraView::NotifyStateChanged() {
    // A move being animated tells it at its end, when the game has gone on.
    if (m_Anim.m_bActive)
        return;
    SetStatusPanes();
    emit StateChanged();
}

void CPelmoraView::keyPressEvent(QKeyEvent* event) {
    // A column letter (either case), then a row digit, while a person is to
    // move. Keys with Ctrl or Alt belong to the menu's shortcuts.
    const int key = event->key();
    const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    if (plain && m_Doc.m_nState == STATE_INPUT && key >= Qt::Key_A && key <= Qt::Key_H) {
        m_nTypedColumn = key - Qt::Key_A;
        m_nTypedMoveNo = m_Doc.m_Board.m_nMoveNo;
        update();
        return;
    }
    const int column = TypedColumn();
    if (plain && column >= 0 && key >= Qt::Key_1 && key <= Qt::Key_8) {
        const int square = column + 8 * (key - Qt::Key_1);
        m_nTypedColumn = -1;
        if (m_Doc.m_Board.CanPut(square, m_Doc.m_nTurn)) {
            m_nTypedSquare = square;
            repaint();
            m_nTypedSquare = -1;
        } else {
            QApplication::beep();
            update();
        }
        PlayAt(square);
        return;
    }
    if (key == Qt::Key_Escape && column >= 0) {
        ClearTyped();
        return;
    }
    QWidget::keyPressEvent(event);
}

int CPelmoraView::TypedColumn() const {
    // A letter belongs to the turn it was typed in.
    const bool sameTurn =
        m_Doc.m_nState == STATE_INPUT && m_Doc.m_Board.m_nMoveNo == m_nTypedMoveNo;
    return sameTurn ? m_nTypedColumn : -1;
}

void CPelmoraView::focusOutEvent(QFocusEvent* event) {
    ClearTyped();
    QWidget::focusOutEvent(event);
}

void CPelmoraView::ClearTyped() {
    if (m_nTypedColumn < 0 && m_nTypedSquare < 0)
        return;
    m_nTypedColumn = m_nTypedSquare = -1;
    update();
}

void CPelmoraView::OnEngineMessage(unsigned message, qintptr wParam, qintptr lParam) {
    if (m_Anim.m_bActive) {
        m_Held.push_back({nullptr, nullptr, message, wParam, lParam});
        return;
    }
    if (m_pController->OnEngineMessage(message, wParam, lParam))
        NotifyStateChanged();
}

void CPelmoraView::StopEngineNow() {
    m_pController->StopEngine();
}

void CPelmoraView::GoToPosition(int index) {
    m_pController->NavigateTo(index);
    emit StateChanged();
}

void CPelmoraView::OnInitialUpdate() {
    m_bMarkerOn = true;
    ClearTyped();
    m_pController->OnInitialUpdate();
    emit StateChanged();
}

void CPelmoraView::ToggleOutputWindow() {
    if (m_pOutput->m_bVisible) {
        m_pOutput->HideInfo();
        return;
    }
    m_pOutput->PlaceBeside(window());
    m_pOutput->ShowInfo();
}

void CPelmoraView::ToggleBoardInfoWindow() {
    if (m_pBoardInfo->m_bVisible) {
        m_pBoardInfo->HideInfo();
        return;
    }
    RebuildBreakdown();
    m_pBoardInfo->SizeInfo();
    m_pBoardInfo->PlaceBeside(window());
    m_pBoardInfo->ShowInfo();
}

// ---- the flip animation ----

bool CPelmoraView::eventFilter(QObject* watched, QEvent* event) {
    if (HoldInput(watched, event))
        return true;
    // Window activity that cuts the animation short: sizing, moving,
    // scrolling and menus of the program's windows.
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Show:
    case QEvent::WindowStateChange:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            m_bCutAnimation = true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool CPelmoraView::HoldInput(QObject* watched, QEvent* event) {
    // The person's input waits until the discs have turned: what the window
    // system delivers (keys, the mouse, closing a window) and the shortcuts
    // it sets off, each with its receiver, in the order they came.
    switch (event->type()) {
    case QEvent::Shortcut:
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Close:
        if (!event->spontaneous())
            return false;
        break;
    default:
        return false;
    }
    m_Held.push_back({watched, std::shared_ptr<QEvent>(event->clone()), 0, 0, 0});
    return true;
}

void CPelmoraView::AnimateFlip(int square, const CRevBoard& before, std::function<void()> then) {
    while (m_Anim.m_bActive)
        FinishFlip();
    m_Anim = Animation{};
    m_Anim.m_bActive = true;
    m_Anim.m_nSquare = square;
    m_Anim.m_pBefore = std::make_unique<CRevBoard>(before);
    m_Anim.m_nDelay = m_Doc.m_nRevSpeed == 0 ? 20 : m_Doc.m_nRevSpeed == 2 ? 60 : 40;
    m_Anim.m_Then = std::move(then);
    m_bCutAnimation = false;

    // the placed disc   2. the click   3. a short pause   4. seven frames
    repaint();
    CSound().Play();
    if (!m_bAnimate) {
        FinishFlip();
        return;
    }
    qApp->installEventFilter(this);
    AdvanceFlip();
}

void CPelmoraView::AdvanceFlip() {
    // One step every expiry of the timer. Window activity cuts the rest
    // short: the last frame at once.
    if (!m_Anim.m_bActive)
        return;
    if (m_Anim.m_nFrame == 6) {
        FinishFlip();
        return;
    }
    if (m_bCutAnimation) {
        m_Anim.m_nFrame = 6;
        repaint();
        m_nFramesDrawn++;
        FinishFlip();
        return;
    }
    if (m_Anim.m_nPauses < 3) {
        m_Anim.m_nPauses++;
        m_AnimTimer.start(50);
        return;
    }
    m_Anim.m_nFrame++;
    repaint();
    m_nFramesDrawn++;
    m_AnimTimer.start(m_Anim.m_nDelay);
}

void CPelmoraView::FinishFlip() {
    m_AnimTimer.stop();
    qApp->removeEventFilter(this);
    std::function<void()> then = std::move(m_Anim.m_Then);
    m_Anim = Animation{};
    m_bMarkerOn = true;
    update();
    // What was held comes next, after the game has gone on; then the game
    // goes on (the pass box, the end of the game, the next search).
    ReleaseHeld();
    if (then)
        then();
    SetStatusPanes();
    emit StateChanged();
}

void CPelmoraView::ReleaseHeld() {
    std::vector<Held> held;
    held.swap(m_Held);
    for (Held& h : held) {
        QMetaObject::invokeMethod(
            this,
            [this, h]() {
                if (!h.m_pEvent) {
                    OnEngineMessage(h.m_nMessage, h.m_wParam, h.m_lParam);
                    return;
                }
                if (!h.m_pTarget)
                    return;
                if (m_Anim.m_bActive) // another move is being animated
                    m_Held.push_back(h);
                else
                    QCoreApplication::sendEvent(h.m_pTarget, h.m_pEvent.get());
            },
            Qt::QueuedConnection);
    }
}

// ---- IGameScreen ----

void CPelmoraView::SetPane(int pane, const QString& text) {
    emit StatusText(pane, text);
}

void CPelmoraView::DrawStatus() {
    SetStatusPanes();
    emit StateChanged();
}

void CPelmoraView::SetStatusPanes() {
    const bool searching = m_pEngine->m_bBusy.load() != 0;
    SetPane(0, QString::fromStdString(CStatusText::StatePane(
                   m_Doc, m_pController->m_nWinner, m_pController->m_nAdvantage,
                   m_pController->m_nProgress, searching, m_pController->SolvedText())));
    SetPane(1, QString::fromStdString(CStatusText::MovePane(m_Doc)));
    DrawClock();
}

void CPelmoraView::DrawClock() {
    SetPane(2, QString::fromStdString(CStatusText::ClockPane(m_Doc)));
}

void CPelmoraView::DrawLastMove(bool on) {
    m_bMarkerOn = on;
    if (on)
        update();
    else
        repaint();
}

void CPelmoraView::RedrawBoardWithoutHints() {
    update();
}

void CPelmoraView::RedrawAllViews() {
    update();
    DrawStatus();
}

void CPelmoraView::RebuildBreakdown() {
    uint8_t line[64];
    m_Doc.GetMoveList(line);
    m_pBoardInfo->SetInfo(CBoardBreakdown::Text(m_pEngine->m_Perf, m_pEngine->m_Book, m_Doc.m_Board,
                                                m_Doc.m_nTurn, line));
}

void CPelmoraView::ReplaceClockTimer(int periodMs) {
    m_ClockTimer.stop();
    m_ClockTimer.start(periodMs);
}

// ---- IDocumentHost ----

bool CPelmoraView::RunNewGameDialog(int& mode, int& blackLevel, int& whiteLevel,
                                    CScoreTable& results) {
    CDialogNewGame dialog(isVisible() ? window() : nullptr);
    dialog.m_MeasureSpeed = [this]() {
        return CDialogNewGame::SpeedFigure(m_pEngine->MeasureSpeed());
    };
    dialog.m_nMode = mode;
    dialog.m_nBlackLevel = blackLevel;
    dialog.m_nWhiteLevel = whiteLevel;
    dialog.m_nRating = results.m_nRating;
    dialog.m_pScore = &results;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    mode = dialog.m_nMode;
    blackLevel = dialog.m_nBlackLevel;
    whiteLevel = dialog.m_nWhiteLevel;
    return true;
}

int CPelmoraView::ChooseGame(const std::vector<std::string>& games) {
    CDialogGameChoice dialog(games, isVisible() ? window() : nullptr);
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : -1;
}

void CPelmoraView::StopEngine() {
    m_pController->StopEngine();
}
