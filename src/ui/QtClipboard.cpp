/*
 * Passes plain text between the system clipboard and the program's UTF-8 strings; where Qt offers
 * no clipboard object, reading gives "" and writing gives false.
 */
#include "ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool CQtClipboard::HasText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

std::string CQtClipboard::GetText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::string();
    std::string text = clipboard->text().toStdString();
    // The text ends at its first zero byte, as a C string on the clipboard does.
    size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

bool CQtClipboard::SetText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(QString::fromStdString(text));
    // True only says the text was handed to Qt: setText returns no result that could be passed on.
    return true;
}
