/*
 * Builds the settings dialog in code and moves its values between the controls, the dialog's
 * members and the settings store. The members hold the values: showing the dialog copies them into
 * the controls, and only OK copies the controls back and writes them to the store. Cancelling
 * therefore leaves members and store as they were. Registering the file type stands apart from
 * this and takes effect at once.
 */
#include "ui/DialogConfig.h"

#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "records/PelmoraSettings.h"
#include "ui/DialogUnits.h"
#include "ui/FileTypeRegistrar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Answers the widget itself, so that creating, placing and storing it fit in one expression.
// DuRect also sizes the dialog, which keeps both in the same units.
template <class T> T* Place(T* widget, int x, int y, int w, int h) {
    widget->setGeometry(DuRect(x, y, w, h));
    return widget;
}
} // namespace

CDialogConfig::CDialogConfig(ISettingsStore& settings, QWidget* parent)
    : QDialog(parent), m_Settings(settings) {
    setWindowTitle(QStringLiteral("設定"));
    setFixedSize(DuRect(0, 0, 183, 211).size());

    auto* ok = Place(new QPushButton(QStringLiteral("OK"), this), 130, 5, 46, 24);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogConfig::accept);
    auto* cancel = Place(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this), 130, 34, 46, 24);
    connect(cancel, &QPushButton::clicked, this, &CDialogConfig::reject);

    Place(new QGroupBox(QStringLiteral("定石"), this), 13, 12, 82, 77);
    m_pBook = new QButtonGroup(this);
    const struct {
        const char* text;
        int y;
        int w;
    } book[] = {{"定石を使わない", 29, 66},
                {"最善", 39, 60},
                {"ランダム 小", 50, 60},
                {"ランダム 中", 60, 60},
                {"ランダム 大", 70, 60}};
    // The row index becomes the button id and is the value kept in m_nBookMode; reordering the
    // rows would change what stored settings mean. The first-move buttons below work likewise with
    // m_nFirstPut.
    for (int i = 0; i < 5; i++)
        m_pBook->addButton(Place(new QRadioButton(QString::fromUtf8(book[i].text), this), 25,
                                 book[i].y, book[i].w, 10),
                           i);

    Place(new QLabel(QStringLiteral("はじめに打つ場所"), this), 11, 98, 58, 8);
    m_pFirst = new QButtonGroup(this);
    const char* first[] = {"d3", "c4", "f5", "e6"};
    const int firstX[] = {71, 92, 114, 135};
    for (int i = 0; i < 4; i++)
        m_pFirst->addButton(
            Place(new QRadioButton(QString::fromLatin1(first[i]), this), firstX[i], 97, 21, 10), i);

    Place(new QLabel(QStringLiteral("ひっくり返すスピード :"), this), 10, 118, 72, 8);
    // A plain list: no typed text, so the speed is always one of the three.
    m_pSpeed = Place(new QComboBox(this), 84, 116, 40, 12);
    // The position in this list is the value of m_nRevSpeed, so the order matters.
    m_pSpeed->addItems({QStringLiteral("速い"), QStringLiteral("普通"), QStringLiteral("遅い")});

    Place(new QLabel(QStringLiteral("評価値表示のためのパラメータ"), this), 10, 138, 100, 8);
    Place(new QLabel(QStringLiteral("レベル :"), this), 24, 153, 26, 8);
    // A plain list of the levels 1-11, filled when the dialog is shown.
    m_pLevel = Place(new QComboBox(this), 51, 151, 32, 12);
    m_pLevel->setMaxVisibleItems(11);

    m_pNoCut =
        Place(new QCheckBox(QStringLiteral("すべての手の評価値を調べる"), this), 25, 167, 120, 12);

    auto* reg = Place(new QPushButton(QStringLiteral("登録"), this), 88, 185, 37, 19);
    connect(reg, &QPushButton::clicked, this, &CDialogConfig::OnRegister);
    auto* regText = Place(new QLabel(QStringLiteral("拡張子pmvを登録する"), this), 11, 189, 76, 15);
    regText->setWordWrap(true);
}

void CDialogConfig::showEvent(QShowEvent* event) {
    m_pLevel->clear(); // LoadControls fills it again
    LoadControls();
    QDialog::showEvent(event);
}

void CDialogConfig::LoadControls() {
    // button() answers null for an id outside the group, so an unknown value leaves the selection
    // untouched.
    if (QAbstractButton* b = m_pBook->button(m_nBookMode))
        b->setChecked(true);
    if (QAbstractButton* b = m_pFirst->button(m_nFirstPut))
        b->setChecked(true);
    m_pNoCut->setChecked(m_bNoCut != 0);
    // The level box lists the range of the setting from 1; the speed box is
    // indexed by the setting's value.
    constexpr CPelmoraSettings::Key level = CPelmoraSettings::kLevelR;
    constexpr CPelmoraSettings::Key speed = CPelmoraSettings::kRevSpeed;
    // The conversions between index and value here and in SaveControls rely on these lower bounds.
    static_assert(level.m_nLow == 1 && speed.m_nLow == 0);
    if (m_pLevel->count() == 0)
        for (int n = level.m_nLow; n <= level.m_nHigh; n++)
            m_pLevel->addItem(QString::number(n));
    const bool levelGood = m_nLevelR >= level.m_nLow && m_nLevelR <= level.m_nHigh;
    // Level 5 selects index 4, and SaveControls adds the 1 back. A level out of range shows the
    // default; the member itself changes only on OK.
    m_pLevel->setCurrentIndex((levelGood ? m_nLevelR : level.m_nDefault) - 1);
    const bool speedGood = m_nRevSpeed >= speed.m_nLow && m_nRevSpeed <= speed.m_nHigh;
    m_pSpeed->setCurrentIndex(speedGood ? m_nRevSpeed : speed.m_nDefault);
}

void CDialogConfig::SaveControls() {
    // checkedId() and currentIndex() are -1 when nothing is chosen; the member then keeps its
    // former value.
    if (m_pBook->checkedId() >= 0)
        m_nBookMode = m_pBook->checkedId();
    if (m_pFirst->checkedId() >= 0)
        m_nFirstPut = m_pFirst->checkedId();
    m_bNoCut = m_pNoCut->isChecked() ? 1 : 0;
    if (m_pLevel->currentIndex() >= 0)
        m_nLevelR = m_pLevel->currentIndex() + 1;
    if (m_pSpeed->currentIndex() >= 0)
        m_nRevSpeed = m_pSpeed->currentIndex();
}

// The members are updated before QDialog::accept, so whoever reacts to its signals finds the new
// values. Writing comes afterwards: if it fails the user gets a message, but the dialog stays
// accepted and the members keep the new values.
void CDialogConfig::accept() {
    SaveControls();
    QDialog::accept();
    CPelmoraSettings settings;
    settings.m_nLevelR = m_nLevelR;
    settings.m_nRevSpeed = m_nRevSpeed;
    settings.m_nBookMode = m_nBookMode;
    settings.m_nFirstPut = m_nFirstPut;
    settings.m_bNoCut = m_bNoCut;
    if (!settings.Write(m_Settings))
        PmMessageBox("レジストリへの登録に失敗しました\n", MB_OK);
}

// Registers the path of the running program, and a later cancel does not undo it.
void CDialogConfig::OnRegister() {
    if (CFileTypeRegistrar::RegisterFileType(QCoreApplication::applicationFilePath()))
        PmMessageBox("pmv拡張子の登録が終了しました。", MB_OK);
    else
        PmMessageBox("pmv拡張子の登録に失敗しました。", MB_OK);
}
