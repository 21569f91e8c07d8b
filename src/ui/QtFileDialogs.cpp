/*
 * Asks the user for the path of a file to open or save and returns it as UTF-8, or "" when the
 * dialog is cancelled. Both dialogs show the caller's filter with a catch-all entry added. The
 * save dialog also derives its default extension from that filter and changes it as the user picks
 * another entry.
 */
#include "ui/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
// "Name(*.pmv)" is already a Qt filter; add the catch-all entry.
QString QtFilter(const std::string& filter) {
    // An empty filter becomes the .pmv one first, so the catch-all is added behind a real entry.
    QString f = QString::fromStdString(filter);
    if (f.isEmpty())
        f = QStringLiteral("Pelmoraﾌｧｲﾙ(*.pmv)");
    return f + QStringLiteral(";;すべてのファイル (*)");
}

// The extension of a filter's first pattern: "GGFﾌｧｲﾙ(*.ggf)" gives "ggf", "" for "(*)".
QString FirstSuffix(const QString& filter) {
    const int star = filter.indexOf(QStringLiteral("*."));
    if (star < 0)
        return QString();
    // In "X(*.ggf)" star is 2, end runs from 4 to the bracket at 7, and mid(4, 3) gives "ggf".
    int end = star + 2;
    while (end < filter.size() && filter[end].isLetterOrNumber())
        end++;
    return filter.mid(star + 2, end - star - 2);
}
} // namespace

std::string CQtFileDialogs::GetOpenFileName(const std::string& title, const std::string& filter,
                                            const std::string& folder) {
    QString path = QFileDialog::getOpenFileName(m_pParent, QString::fromStdString(title),
                                                QString::fromStdString(folder), QtFilter(filter));
    return path.toStdString();
}

std::string CQtFileDialogs::GetSaveFileName(const std::string& title, const std::string& filter,
                                            const std::string& defaultName,
                                            const std::string& folder) {
    QFileDialog dialog(m_pParent, QString::fromStdString(title), QString::fromStdString(folder),
                       QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without extension gets the one of the chosen filter.
    const QString first = FirstSuffix(QtFilter(filter));
    dialog.setDefaultSuffix(first.isEmpty() ? QStringLiteral("pmv") : first);
    // The catch-all entry has no extension of its own, so choosing it brings back that of the
    // first filter.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, first](const QString& chosen) {
                         const QString suffix = FirstSuffix(chosen);
                         dialog.setDefaultSuffix(suffix.isEmpty() ? first : suffix);
                     });
    if (!defaultName.empty())
        dialog.selectFile(QString::fromStdString(defaultName));
    // Cancelling and an empty selection both give "", so first() is never called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return dialog.selectedFiles().first().toStdString();
}
