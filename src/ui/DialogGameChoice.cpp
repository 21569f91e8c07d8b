/*
 * Lists the given strings in the caller's order, so a row number is also the index of that game in
 * the caller's vector. OK and a double click both end in accept(). The caller runs the dialog and
 * then reads Chosen(), which asks the list itself for its current row.
 */
#include "ui/DialogGameChoice.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDialogGameChoice::CDialogGameChoice(const std::vector<std::string>& games, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("棋譜の選択"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("このファイルには%1局の棋譜があります。開く棋譜を選んでください。")
            .arg(games.size()),
        this));
    m_pList = new QListWidget(this);
    for (const std::string& game : games)
        m_pList->addItem(QString::fromStdString(game));
    m_pList->setCurrentRow(0);
    layout->addWidget(m_pList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogGameChoice::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogGameChoice::reject);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CDialogGameChoice::accept);
    // Row -1 means that no game is marked. OK is disabled then, so the button cannot confirm a
    // choice of nothing.
    connect(m_pList, &QListWidget::currentRowChanged, this,
            [buttons](int row) { buttons->button(QDialogButtonBox::Ok)->setEnabled(row >= 0); });
    resize(480, 320);
}

int CDialogGameChoice::Chosen() const {
    return m_pList->currentRow();
}
