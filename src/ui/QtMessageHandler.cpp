/*
 * Shows a modal message box built from Windows-style flags and returns the matching ID code. The
 * icon bits and the button bits of the flags are read separately. Buttons the box lacks stay null,
 * and those pointers then decide both what Escape does and which code is returned.
 */
#include "ui/QtMessageHandler.h"

#include <QMessageBox>
#include <QPushButton>
#include <QString>

int CQtMessageHandler::Show(const std::string& text, const std::string& caption, unsigned type) {
    QMessageBox box(m_pParent);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    switch (type & MB_ICON_MASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // Button texts of the Japanese system boxes.
    QAbstractButton* ok = nullptr;
    QAbstractButton* cancel = nullptr;
    QAbstractButton* yes = nullptr;
    QAbstractButton* no = nullptr;
    // An unknown button combination gets a single OK, so the box has at least one button to close
    // it.
    switch (type & MB_BUTTON_MASK) {
    case MB_OKCANCEL:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
        break;
    case MB_YESNOCANCEL:
        yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
        break;
    case MB_YESNO:
        yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        break;
    default:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    }
    // Escape and closing the window take the most cautious answer present: Cancel, then No, then
    // OK. A yes/no box closed this way gives IDNO.
    if (cancel)
        box.setEscapeButton(cancel);
    else if (no)
        box.setEscapeButton(no);
    else
        box.setEscapeButton(ok);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // The null tests matter: without them a null clickedButton() would equal the missing yes
    // button of an OK box and return IDYES.
    if (clicked == yes && yes)
        return IDYES;
    if (clicked == no && no)
        return IDNO;
    if (clicked == cancel && cancel)
        return IDCANCEL;
    if (clicked == ok && ok)
        return IDOK;
    // Reached when no button is reported as clicked; it follows the same order as the escape
    // button.
    return cancel ? IDCANCEL : (no ? IDNO : IDOK);
}
