/*
 * Shows, fills and places a text window whose content is held twice: as given in m_strText, and
 * without carriage returns in the edit area. SetInfo replaces both and AppendInfo extends both,
 * whether the window is visible or not. ShowInfo and HideInfo keep m_bVisible and emit
 * VisibilityChanged, and closing takes the same way. SizeInfo derives the preferred size from the
 * text, and PlaceBeside fits that size around the main window.
 */
#include "ui/InfoWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QString ForDisplay(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.remove(QLatin1Char('\r'));
    return s;
}
} // namespace

CInfoWindow::CInfoWindow(const QString& title, bool wide)
    : QWidget(nullptr, Qt::Window), m_bWide(wide) {
    setWindowTitle(title);
    setAttribute(Qt::WA_QuitOnClose, false); // the program ends with its main window
    m_pEdit = new QPlainTextEdit(this);
    m_pEdit->setReadOnly(true);
    m_pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(9);
    m_pEdit->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pEdit);

    // Wide enough for a report line, or the size of the breakdown; placed
    // beside the main window when it is shown.
    m_Preferred = wide ? QSize(720, 160) : QSize(300, 380);
    resize(m_Preferred);
    hide();
}

void CInfoWindow::ShowInfo() {
    // Set before the signal goes out, so a slot that reads m_bVisible finds the new state.
    m_bVisible = 1;
    show();
    raise();
    emit VisibilityChanged();
}

void CInfoWindow::HideInfo() {
    m_bVisible = 0;
    hide();
    emit VisibilityChanged();
}

void CInfoWindow::MoveInfo(int y) {
    move(0, y);
    update();
}

void CInfoWindow::SizeInfo() {
    // The whole text without scroll bars where it can, never less than 300 x 380.
    const QFontMetrics metrics(m_pEdit->font());
    int width = 0, lines = 0;
    for (const QString& line : ForDisplay(m_strText).split(QLatin1Char('\n'))) {
        width = std::max(width, metrics.horizontalAdvance(line));
        lines++;
    }
    const int chrome =
        2 * m_pEdit->frameWidth() + 2 * static_cast<int>(m_pEdit->document()->documentMargin()) + 8;
    // m_Preferred is not cut to the screen, only the resize below is; PlaceBeside makes its own
    // cut later. With a line spacing of 15 and a chrome of 20, 10 lines need 12 * 15 + 20 = 200,
    // so the height stays 380, while 30 lines need 500.
    m_Preferred = QSize(std::max(300, width + metrics.averageCharWidth() + chrome),
                        std::max(380, (lines + 2) * metrics.lineSpacing() + chrome));
    QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(m_Preferred.width(), area.width()),
           std::min(m_Preferred.height(), area.height()));
    update();
}

QRect CInfoWindow::PlaceBeside(const QSize& preferred, const QRect& frame, const QRect& area,
                               bool wide) {
    const int w = std::min(preferred.width(), area.width());
    const int h = std::min(preferred.height(), area.height());
    // The size was cut to the area above, so the far limit never lies before the near one and the
    // result is inside the area.
    auto clampX = [&](int x, int width) {
        return std::max(area.left(), std::min(x, area.left() + area.width() - width));
    };
    auto clampY = [&](int y, int height) {
        return std::max(area.top(), std::min(y, area.top() + area.height() - height));
    };
    enum { RIGHT, LEFT, BELOW, ABOVE };
    const int wideOrder[4] = {BELOW, ABOVE, RIGHT, LEFT};
    const int tallOrder[4] = {RIGHT, LEFT, BELOW, ABOVE};
    // With an area of 1920 x 1080 at 0,0 and a frame of 430 x 510 at 700,200, the band to the
    // right is 1920 - 1130 = 790 wide, so a tall window of 300 x 380 lands at 1130,200.
    for (int side : wide ? wideOrder : tallOrder) {
        switch (side) {
        case RIGHT:
        case LEFT: {
            const int band = side == RIGHT
                                 ? area.left() + area.width() - (frame.left() + frame.width())
                                 : frame.left() - area.left();
            // Only a tall window gives up width to fit beside.
            const int width = std::min(w, band);
            // A tall window 300 wide shrinks to 290 in a band of 290, but a band of 270 is below
            // kMinWidth and is passed over. The break leaves only the switch, and the loop tries
            // the next side.
            if (width < (wide ? w : kMinWidth))
                break;
            const int x = side == RIGHT ? frame.left() + frame.width() : frame.left() - width;
            return QRect(x, clampY(frame.top(), h), width, h);
        }
        default: {
            const int band = side == BELOW
                                 ? area.top() + area.height() - (frame.top() + frame.height())
                                 : frame.top() - area.top();
            // Only a wide window gives up height to fit above or below.
            const int height = std::min(h, band);
            // The same with the roles exchanged: a wide window 160 high shrinks to 140 in a band
            // of 140, while a tall one needs its full height.
            if (height < (wide ? kMinHeight : h))
                break;
            const int y = side == BELOW ? frame.top() + frame.height() : frame.top() - height;
            return QRect(clampX(frame.left(), w), y, w, height);
        }
        }
    }
    return QRect(area.left(), area.top() + area.height() - h, w, h);
}

void CInfoWindow::PlaceBeside(const QWidget* mainWindow) {
    QScreen* where = mainWindow && mainWindow->screen() ? mainWindow->screen()
                                                        : QGuiApplication::primaryScreen();
    const QRect area = where ? where->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect frame = mainWindow ? mainWindow->frameGeometry() : QRect();
    // The window's own frame (title bar, borders) is part of what must fit;
    // before it was first shown, the main window's frame tells its size.
    QSize decoration = frameGeometry().size() - size();
    if (mainWindow && decoration.isNull())
        decoration = mainWindow->frameGeometry().size() - mainWindow->size();
    const QRect place = PlaceBeside(m_Preferred + decoration, frame, area, m_bWide);
    // place includes the window's frame. resize takes a size without the frame and move a position
    // with it, so the decoration comes off the size only.
    resize(place.size() - decoration);
    move(place.topLeft());
    update();
}

void CInfoWindow::AppendInfo(const char* text) {
    if (!text)
        return;
    m_strText += text;
    // insertPlainText writes at the cursor, which a click may have put elsewhere, so it goes to
    // the end first.
    m_pEdit->moveCursor(QTextCursor::End);
    m_pEdit->insertPlainText(ForDisplay(text));
    m_pEdit->ensureCursorVisible();
}

void CInfoWindow::SetInfo(const std::string& text) {
    m_strText = text;
    m_pEdit->setPlainText(ForDisplay(m_strText));
}

void CInfoWindow::closeEvent(QCloseEvent* event) {
    // An accepted close would hide the window without clearing m_bVisible or telling the main
    // window, whose check mark would then be stale.
    event->ignore();
    HideInfo();
}
