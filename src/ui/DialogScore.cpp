/*
 * Shows the rating in a label and paints the rows of the record straight onto the dialog. The
 * caller sets m_pScore before opening; without it the rating reads 0 and no rows appear. The row
 * font and the pitch derived from it serve both the window height and the painting, so the two
 * stay in step.
 */
#include "ui/DialogScore.h"

#include "results/ScoreTable.h"
#include "ui/DialogUnits.h"

#include <QFontMetrics>
#include <QLabel>

#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace {
// The fixed pitch keeps the padded numbers in columns; the style hint asks for another monospaced
// font where this one is not installed.
QFont RowFont() {
    QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    return font;
}
constexpr int kFirstRow = 84; // top of the level 1 row, pixels
} // namespace

int CDialogScore::RowPitch() {
    // 13 pixels, or the font's own line height where that is more, so that
    // no row runs into the next and the eleventh stays inside the dialog.
    return std::max(13, QFontMetrics(RowFont()).height());
}

CDialogScore::CDialogScore(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("対戦成績"));
    // At a pitch of 13 this is 84 + 143 + 20 = 247 pixels: level 11 ends at 227 and 20 stay free
    // below it.
    setFixedSize(250, kFirstRow + 11 * RowPitch() + 20);
    auto* title = new QLabel(QStringLiteral("対コンピュータの対戦成績"), this);
    title->setGeometry(16, 10, 180, 18);
    auto* ratingText = new QLabel(QStringLiteral("レーティング:"), this);
    ratingText->setGeometry(16, 34, 90, 18);
    m_pRating = new QLabel(this);
    m_pRating->setGeometry(110, 34, 60, 18);
    auto* level = new QLabel(QStringLiteral("Level"), this);
    level->setGeometry(24, 62, 40, 18);
    auto* counts = new QLabel(QStringLiteral("勝  /  分  /  負"), this);
    counts->setGeometry(76, 62, 120, 18);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setGeometry(176, 8, 64, 26);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &CDialogScore::accept);
}

int CDialogScore::exec() {
    m_strRating = QString::asprintf("%d", m_pScore ? m_pScore->m_nRating : 0);
    return QDialog::exec();
}

void CDialogScore::showEvent(QShowEvent* event) {
    // Set here as well as in exec(), so that the rating is also right when the dialog is opened
    // with show().
    m_strRating = QString::asprintf("%d", m_pScore ? m_pScore->m_nRating : 0);
    m_pRating->setText(m_strRating);
    QDialog::showEvent(event);
}

QString CDialogScore::RowLevel(int level) {
    return QString::asprintf("%2d", level);
}

// Wins of 5, draws of 0 and losses of 12 give "  5 /   0 /  12". Numbers up to 999 keep the
// columns aligned. The level counts from 1 and must lie within the table, as it is used as an
// index unchecked.
QString CDialogScore::RowCounts(const CScoreTable& score, int level) {
    const int i = level - 1;
    return QString::asprintf("%3d / %3d / %3d", score.m_nWin[i], score.m_nDraw[i],
                             score.m_nLose[i]);
}

void CDialogScore::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!m_pScore)
        return;
    // The rows are painted after the base class has drawn its part, below the heading labels,
    // which end at pixel 80.
    QPainter p(this);
    p.setFont(RowFont());
    p.setPen(Qt::black);
    const int pitch = RowPitch();
    for (int level = 1; level <= 11; level++) {
        const int y = kFirstRow + pitch * (level - 1);
        p.drawText(QRect(32, y, 40, pitch), Qt::AlignLeft | Qt::AlignTop, RowLevel(level));
        p.drawText(QRect(70, y, 170, pitch), Qt::AlignLeft | Qt::AlignTop,
                   RowCounts(*m_pScore, level));
    }
}
