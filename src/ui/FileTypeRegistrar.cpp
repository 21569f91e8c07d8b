/*
 * Writes a MIME package, a PNG icon and a desktop entry below the user's generic data location,
 * then runs the desktop tools that index them. RegisterFileType drives it all and returns false at
 * the first file that fails, so the tools run only once the three files are in place. The path
 * functions all build on DataHome, so a redirected location moves everything together. Whether the
 * tools exist or succeed does not change the result.
 */
#include "ui/FileTypeRegistrar.h"

#include "ui/CommandIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

const char* const CFileTypeRegistrar::kMimeType = "application/x-pelmora";
const char* const CFileTypeRegistrar::kGgfMimeType = "application/x-ggf";

namespace {

QString DataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool WriteText(const QString& path, const QString& text) {
    // mkpath also succeeds when the folder is already there, so registering again takes the same
    // path as the first time.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves an earlier file as it was. commit also reports an error of the write, so its
    // answer covers both steps.
    file.write(text.toUtf8());
    return file.commit();
}

// Paths in a desktop entry's Exec line are quoted; inside the quotes the
// characters " ` $ and \ take a backslash.
QString QuoteExec(const QString& path) {
    // For example /opt/a$b becomes "/opt/a\$b", with the quotes as part of the result.
    QString quoted;
    for (QChar ch : path) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('$') ||
            ch == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += ch;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void RunIfPresent(const QString& tool, const QStringList& args) {
    // A tool that is not on the PATH gives an empty string and is skipped. execute waits for the
    // tool to end, so the refreshes run one after another.
    const QString exe = QStandardPaths::findExecutable(tool);
    if (!exe.isEmpty())
        QProcess::execute(exe, args);
}

} // namespace

QString CFileTypeRegistrar::MimePackagePath() {
    return DataHome() + QStringLiteral("/mime/packages/pelmora.xml");
}

QString CFileTypeRegistrar::DesktopEntryPath() {
    return DataHome() + QStringLiteral("/applications/pelmora.desktop");
}

QString CFileTypeRegistrar::IconPath() {
    return DataHome() + QStringLiteral("/icons/hicolor/48x48/apps/pelmora.png");
}

bool CFileTypeRegistrar::RegisterFileType(const QString& exePath) {
    if (DataHome().isEmpty() || exePath.isEmpty())
        return false;
    const QString mime = QString::fromLatin1(kMimeType);
    const QString ggf = QString::fromLatin1(kGgfMimeType);

    // the MIME types of *.pmv and *.ggf
    const QString package =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"%1\">\n"
            "    <comment>Pelmora棋譜ファイル</comment>\n"
            "    <icon name=\"pelmora\"/>\n"
            "    <glob pattern=\"*.pmv\"/>\n"
            "  </mime-type>\n"
            "  <mime-type type=\"%2\">\n"
            "    <comment>GGF棋譜ファイル</comment>\n"
            "    <sub-class-of type=\"text/plain\"/>\n"
            "    <glob pattern=\"*.ggf\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n")
            .arg(mime, ggf);
    if (!WriteText(MimePackagePath(), package))
        return false;

    // the icon
    const QString icon = IconPath();
    if (!QDir().mkpath(QFileInfo(icon).absolutePath()) ||
        !CCommandIcons::ProgramPixmap(48).save(icon, "PNG"))
        return false;

    // the desktop entry that opens a record file with this program
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Pelmora\n"
                                         "Comment=Pelmora棋譜ファイル\n"
                                         "Exec=%1 %f\n"
                                         "Icon=pelmora\n"
                                         "Terminal=false\n"
                                         "Categories=Game;BoardGame;\n"
                                         "MimeType=%2;%3;\n")
                              .arg(QuoteExec(QFileInfo(exePath).absoluteFilePath()), mime, ggf);
    // One arg call filled all three markers in a single pass, so a "%2" inside the program's path
    // is not replaced in turn. %f has no digit and stays for the desktop to fill with the file's
    // name.
    if (!WriteText(DesktopEntryPath(), entry))
        return false;

    // refresh the databases
    RunIfPresent(QStringLiteral("update-mime-database"), {DataHome() + QStringLiteral("/mime")});
    RunIfPresent(QStringLiteral("update-desktop-database"),
                 {DataHome() + QStringLiteral("/applications")});
    // xdg-mime changes the user's default programs, which do not follow Qt's test locations, so
    // test mode leaves it out.
    if (!QStandardPaths::isTestModeEnabled())
        RunIfPresent(QStringLiteral("xdg-mime"),
                     {QStringLiteral("default"), QStringLiteral("pelmora.desktop"), mime, ggf});
    return true;
}
