#include "ui/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {
// "Name(*.pmv)" is already a Qt filter; add the catch-all entry.
QString QtFilter(const std::string& filter) {
    QString f = QString::fromStdString(filter);
    if (f.isEmpty())
        f = QStringLiteral("Pelmoraﾌｧｲﾙ(*.pmv)");
    return f + QStringLiteral(";;すべてのファイル (*)");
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
    dialog.setDefaultSuffix(QStringLiteral("pmv"));
    if (!defaultName.empty())
        dialog.selectFile(QString::fromStdString(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return dialog.selectedFiles().first().toStdString();
}
