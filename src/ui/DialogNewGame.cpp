/*
 * Builds the new-game dialog at fixed positions and carries its choices in public members. The
 * caller sets the mode, the levels, the rating and, if wanted, the results table before opening.
 * showEvent() then copies them into the controls and fills the level lists with times for the
 * speed just measured. accept() copies the controls back into the members. The mode decides which
 * level controls are enabled, and the record is painted by a small child widget that looks up the
 * table at paint time.
 */
#include "ui/DialogNewGame.h"

#include "engine/RevEngine.h"
#include "results/ScoreTable.h"
#include "ui/BoardPainter.h"
#include "ui/DialogUnits.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The box is in dialog units. The widget comes back with its own type, so it can be created,
// placed and stored in one expression.
template <class T> T* Place(T* widget, int x, int y, int w, int h) {
    widget->setGeometry(DuRect(x, y, w, h));
    return widget;
}

// The per-level record: for levels 1-11, one row of 13 pixels - the level at
// x = 8 and "wins / draws / losses" at x = 46 - in 9-point Arial.
class CScoreArea : public QWidget {
  public:
    // Holds the address of the dialog's table pointer, not the pointer itself: the widget is built
    // in the constructor, before the caller has set m_pScore, and must see the later value.
    CScoreArea(QWidget* parent, CScoreTable** score) : QWidget(parent), m_ppScore(score) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        const CScoreTable* score = *m_ppScore;
        if (!score)
            return;
        QPainter p(this);
        CBoardPainter::SetArial(p, 9);
        p.setPen(Qt::black);
        for (int level = 1; level <= 11; level++) {
            const int y = 13 * (level - 1);
            // Levels count from 1, the result arrays from 0.
            const int i = level - 1;
            p.drawText(QRect(8, y, 40, 13), Qt::AlignLeft | Qt::AlignTop, QString::number(level));
            p.drawText(QRect(46, y, 200, 13), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("%1 / %2 / %3")
                           .arg(score->m_nWin[i])
                           .arg(score->m_nDraw[i])
                           .arg(score->m_nLose[i]));
        }
    }

  private:
    CScoreTable** m_ppScore;
};

} // namespace

// An engineSpeed equal to NEW_GAME_SPEED_BASE gives 21000, twice that 42000. Zero or less counts
// as no measurement. The factor is a double, so neither the product nor the quotient is cut to an
// integer.
double CDialogNewGame::SpeedFigure(int engineSpeed) {
    return engineSpeed > 0 ? engineSpeed * 21000.0 / NEW_GAME_SPEED_BASE : 21000.0;
}

// A higher speed gives a shorter time: level 10 takes 240 * 21000 / 21000 / 60 = 4.0 minutes at
// speed 21000 and 2.0 at 42000. The table has ten entries, so a level outside 1 to 10 must return
// before the lookup; a level below 1 gets the text of level 11.
QString CDialogNewGame::LevelLabel(int level, double speed) {
    static const int kFactor[10] = {8, 10, 12, 14, 16, 20, 30, 60, 120, 240};
    if (level >= 11 || level < 1)
        return QStringLiteral("11 15分持ち");
    // Keeps the division below from dividing by zero or giving negative minutes.
    if (speed <= 0)
        speed = 1;
    const double minutes = kFactor[level - 1] * 21000.0 / speed / 60.0;
    return QString::asprintf("%2d (約%.1f分)", level, minutes);
}

CDialogNewGame::CDialogNewGame(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("対局設定"));
    setFixedSize(DuRect(0, 0, 270, 214).size());

    m_pModes = new QButtonGroup(this);
    const char* modes[] = {"● あなた         対 ○ コンピュータ", "● コンピュータ  対 ○ あなた",
                           "人 対 人", "コンピュータ 対 コンピュータ"};
    for (int i = 0; i < 4; i++)
        m_pModes->addButton(
            Place(new QRadioButton(QString::fromUtf8(modes[i]), this), 12, 10 + 14 * i, 140, 11),
            i);
    // idClicked comes only from the user's clicks, not from setChecked(), which is why showEvent()
    // calls EnableLevels() itself.
    connect(m_pModes, &QButtonGroup::idClicked, this, &CDialogNewGame::OnModeClicked);

    m_pBlackGroup = Place(new QGroupBox(QStringLiteral("コンピュータ : ●"), this), 12, 70, 118, 36);
    m_pBlackLabel = Place(new QLabel(QStringLiteral("レベル :"), this), 20, 86, 26, 8);
    m_pBlackLevel = Place(new QComboBox(this), 48, 84, 76, 13);
    m_pWhiteGroup =
        Place(new QGroupBox(QStringLiteral("コンピュータ : ○"), this), 140, 70, 118, 36);
    m_pWhiteLabel = Place(new QLabel(QStringLiteral("レベル :"), this), 148, 86, 26, 8);
    m_pWhiteLevel = Place(new QComboBox(this), 176, 84, 76, 13);
    m_pBlackLevel->setMaxVisibleItems(11);
    m_pWhiteLevel->setMaxVisibleItems(11);

    Place(new QLabel(QStringLiteral("レーティング："), this), 12, 116, 50, 9);
    m_pRating = Place(new QLabel(this), 64, 116, 40, 9);
    m_pScoreHeader[0] =
        Place(new QLabel(QStringLiteral("対コンピュータ対戦成績"), this), 12, 130, 100, 9);
    m_pScoreHeader[1] = Place(new QLabel(QStringLiteral("Level"), this), 110, 116, 30, 9);
    m_pScoreHeader[2] = Place(new QLabel(QStringLiteral("勝 / 分 / 負"), this), 140, 116, 60, 9);
    m_pScoreArea = Place(new CScoreArea(this, &m_pScore), 108, 126, 100, 84);
    // Eleven rows of 13 pixels need 143, whatever height the dialog units gave; a change of the
    // row height in CScoreArea must be made here too.
    m_pScoreArea->setMinimumHeight(13 * 11);
    m_pScoreArea->resize(m_pScoreArea->width(), 13 * 11);

    auto* ok = Place(new QPushButton(QStringLiteral("OK"), this), 212, 10, 50, 16);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogNewGame::accept);
    auto* cancel = Place(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this), 212, 30, 50, 16);
    connect(cancel, &QPushButton::clicked, this, &CDialogNewGame::reject);
}

int CDialogNewGame::exec() {
    m_strRating = QString::asprintf("%d", m_nRating);
    return QDialog::exec();
}

// Runs at each opening, so a dialog object used again shows the members as they are now. A mode
// without a button checks nothing.
void CDialogNewGame::showEvent(QShowEvent* event) {
    m_strRating = QString::asprintf("%d", m_nRating);
    m_pRating->setText(m_strRating);
    if (QAbstractButton* b = m_pModes->button(m_nMode))
        b->setChecked(true);
    // the level controls of the mode
    EnableLevels();
    // the speed figure, measured afresh
    const double speed = m_MeasureSpeed ? m_MeasureSpeed() : 21000.0;
    // the level lists
    for (QComboBox* box : {m_pBlackLevel, m_pWhiteLevel}) {
        // The labels depend on the speed just measured; without clearing, a second opening would
        // append eleven more rows.
        box->clear();
        for (int level = 1; level <= 11; level++)
            box->addItem(LevelLabel(level, speed));
    }
    // the chosen levels
    m_pBlackLevel->setCurrentIndex(m_nBlackLevel >= 1 && m_nBlackLevel <= 11 ? m_nBlackLevel - 1
                                                                             : 2);
    // Index 0 is level 1, so a level outside 1 to 11 falls back to index 2, level 3, for either
    // colour.
    m_pWhiteLevel->setCurrentIndex(m_nWhiteLevel >= 1 && m_nWhiteLevel <= 11 ? m_nWhiteLevel - 1
                                                                             : 2);
    // Without a results table (changing players) neither the record nor its
    // headings are shown.
    m_pScoreArea->setVisible(m_pScore != nullptr);
    for (QLabel* heading : m_pScoreHeader)
        heading->setVisible(m_pScore != nullptr);
    QDialog::showEvent(event);
}

void CDialogNewGame::EnableLevels() {
    // Mode 0 has the computer as white, mode 1 as black, mode 3 as both; in mode 2 two people play
    // and both level boxes are disabled.
    const bool black = m_nMode == 1 || m_nMode == 3;
    const bool white = m_nMode == 0 || m_nMode == 3;
    for (QWidget* w : {static_cast<QWidget*>(m_pBlackGroup), static_cast<QWidget*>(m_pBlackLabel),
                       static_cast<QWidget*>(m_pBlackLevel)})
        w->setEnabled(black);
    for (QWidget* w : {static_cast<QWidget*>(m_pWhiteGroup), static_cast<QWidget*>(m_pWhiteLabel),
                       static_cast<QWidget*>(m_pWhiteLevel)})
        w->setEnabled(white);
}

void CDialogNewGame::OnModeClicked(int mode) {
    // The mode is stored at the click because EnableLevels() reads m_nMode; the levels are stored
    // in accept().
    m_nMode = mode;
    EnableLevels();
}

void CDialogNewGame::accept() {
    // With no button checked, or a list still empty because the dialog was never shown, the id or
    // index is -1 and the member keeps its value.
    if (m_pModes->checkedId() >= 0)
        m_nMode = m_pModes->checkedId();
    if (m_pBlackLevel->currentIndex() >= 0)
        m_nBlackLevel = m_pBlackLevel->currentIndex() + 1;
    if (m_pWhiteLevel->currentIndex() >= 0)
        m_nWhiteLevel = m_pWhiteLevel->currentIndex() + 1;
    QDialog::accept();
}
