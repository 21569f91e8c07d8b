#include "ui/InfoWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
QString ForDisplay(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.remove(QLatin1Char('\r'));
    return s;
}
} // namespace

CInfoWindow::CInfoWindow(const QString& title) : QWidget(nullptr, Qt::Window) {
    setWindowTitle(title);
    setAttribute(Qt::WA_QuitOnClose, false); // the program ends with its main window
    m_pEdit = new QPlainTextEdit(this);
    m_pEdit->setReadOnly(true);
    m_pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(9);
    m_pEdit->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pEdit);

    // As wide as the screen's work area, at its top-left corner, hidden.
    QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->availableGeometry().width() : 800;
    resize(width, 150);
    move(0, 0);
    hide();
}

void CInfoWindow::ShowInfo() {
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
    resize(300, 380);
    update();
}

void CInfoWindow::AppendInfo(const char* text) {
    if (!text)
        return;
    m_strText += text;
    m_pEdit->moveCursor(QTextCursor::End);
    m_pEdit->insertPlainText(ForDisplay(text));
    m_pEdit->ensureCursorVisible();
}

void CInfoWindow::SetInfo(const std::string& text) {
    m_strText = text;
    m_pEdit->setPlainText(ForDisplay(m_strText));
}

void CInfoWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    HideInfo();
}
