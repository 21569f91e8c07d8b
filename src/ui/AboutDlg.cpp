/*
 * Builds the fixed-size about box out of labels, an OK button and a small widget that paints the
 * web address and opens it when clicked. The widgets are placed by coordinates and owned by the
 * dialog as their Qt parent.
 */
#include "ui/AboutDlg.h"

#include "ui/CommandIcons.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

// Joined at compile time, so PELMORA_VERSION has to be a string literal.
const char* const CAboutDlg::kVersionText = "Pelmora Ver " PELMORA_VERSION;
const char* const CAboutDlg::kMakerText = "Copyright (C) HALCYRA";
const char* const CAboutDlg::kTagline = "Reversi for the desktop";
const char* const CAboutDlg::kWebAddress = "https://halcyra.example.org/pelmora/";

namespace {
class CLinkArea : public QWidget {
  public:
    explicit CLinkArea(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(15);
        font.setUnderline(true);
        p.setFont(font);
        p.setPen(QColor(0, 0, 255));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromLatin1(CAboutDlg::kWebAddress));
    }
    // Acts on release of the left button, anywhere in the widget's area and not just on the
    // letters.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            QDesktopServices::openUrl(QUrl(QString::fromLatin1(CAboutDlg::kWebAddress)));
    }
};
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("バージョン情報"));
    // The children below have absolute positions and no layout, so the size is fixed; a new line
    // needs room made for it by hand.
    setFixedSize(380, 150);
    auto* icon = new QLabel(this);
    icon->setPixmap(CCommandIcons::ProgramPixmap(32));
    icon->setGeometry(16, 16, 32, 32);
    auto* version = new QLabel(QString::fromLatin1(kVersionText), this);
    version->setGeometry(64, 14, 220, 20);
    auto* maker = new QLabel(QString::fromLatin1(kMakerText), this);
    maker->setGeometry(64, 38, 300, 20);
    auto* tagline = new QLabel(QString::fromLatin1(kTagline), this);
    tagline->setGeometry(64, 60, 300, 20);
    m_pLink = new CLinkArea(this);
    m_pLink->setGeometry(64, 88, 300, 20);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(296, 116, 72, 26);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
}
