/*
 * Builds the program's objects in the order they depend on each other. Run prepares the
 * QApplication with its names, font and texts, then passes the command-line words to Start. Start
 * reads the settings, makes the document, then the frame that refers to it, and only then opens or
 * begins a game. When Start answers false, the event loop is never entered.
 */
#include "ui/PelmoraApp.h"

#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "records/PelmoraDoc.h"
#include "ui/CommandIcons.h"
#include "ui/DialogStudy.h"
#include "ui/GuardedApplication.h"
#include "ui/MainFrame.h"
#include "ui/PelmoraView.h"
#include "ui/QtClipboard.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtMessageHandler.h"
#include "ui/QtSettingsStore.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <new>

// Qt's own dialogs are made even when files is given, because Start sets their parent in either
// case.
CPelmoraApp::CPelmoraApp(const QString& settingsFile, IFileDialogs* files)
    : m_pStore(settingsFile.isEmpty() ? std::make_unique<CQtSettingsStore>()
                                      : std::make_unique<CQtSettingsStore>(settingsFile)),
      m_pHandler(std::make_unique<CQtMessageHandler>()),
      m_pClipboard(std::make_unique<CQtClipboard>()),
      m_pQtFiles(std::make_unique<CQtFileDialogs>()), m_pFiles(files ? files : m_pQtFiles.get()) {}

// The frame goes first, while the document, clipboard and store it refers to still exist.
CPelmoraApp::~CPelmoraApp() {
    m_pFrame.reset();
    if (m_bHandlerInstalled)
        SetMessageHandler(nullptr);
}

void CPelmoraApp::OpenStudyDialog(const std::string& logPath) {
    CDialogStudy dialog(logPath, *m_pFiles, *m_pStore);
    dialog.exec();
}

bool CPelmoraApp::Start(const QStringList& args, bool installMessageBoxes) {
    if (installMessageBoxes) {
        SetMessageHandler(m_pHandler.get());
        m_bHandlerInstalled = true;
    }

    std::vector<std::string> words;
    for (const QString& arg : args)
        words.push_back(arg.toStdString());
    CPelmoraSettings settings;
    settings.Read(*m_pStore);
    // This object is the document's host only until the view exists; SetHost below hands the role
    // over.
    m_pDoc = std::make_unique<CPelmoraDoc>(words, this, settings);
    m_pFrame = std::make_unique<CMainFrame>(*m_pDoc, *m_pClipboard, *m_pFiles, *m_pStore);
    CPelmoraView* view = m_pFrame->View();
    m_pDoc->SetHost(view);
    m_pHandler->SetParent(m_pFrame.get());
    m_pQtFiles->SetParent(m_pFrame.get());

    // A record file named on the command line (switches are not file names).
    QString file;
    // The first word without a leading dash wins: "-book a.pmv b.pmv" opens a.pmv.
    for (const QString& arg : args)
        if (!arg.startsWith(QLatin1Char('-')) && file.isEmpty())
            file = arg;
    if (!file.isEmpty()) {
        if (!m_pFrame->OpenRecord(file))
            return false;
    } else {
        if (!m_pDoc->OnNewDocument())
            return false;
        view->OnInitialUpdate();
    }
    // Shown only now, so a cancelled start never flashes a window; the view gives its first dialog
    // no parent while hidden.
    m_pFrame->show();
    return true;
}

bool CPelmoraApp::LoadQtTranslations(QTranslator& translator) {
    // qt_ja.qm gathers the catalogues of the Qt modules the program uses.
    return translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qt"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

int CPelmoraApp::Run(int argc, char** argv) {
    CGuardedApplication app(argc, argv);
    // A default QSettings finds its place by these names, so they are set before the store is
    // made.
    QApplication::setOrganizationName(QStringLiteral("HALCYRA"));
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    QApplication::setWindowIcon(CCommandIcons::ProgramIcon());
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSize(9);
    QApplication::setFont(font);
    // The program speaks Japanese, and so do Qt's own dialogs.
    QTranslator qtTexts;
    if (LoadQtTranslations(qtTexts))
        QApplication::installTranslator(&qtTexts);

    // Declared after app and qtTexts, so it is destroyed before them.
    CPelmoraApp pelmora{QString()};
    bool started = false;
    try {
        started = pelmora.Start(app.arguments().mid(1));
    } catch (const std::bad_alloc&) {
        CGuardedApplication::ReportOutOfMemory();
    }
    // Cancelling, an unreadable record and exhausted memory all end with exit code 0.
    if (!started)
        return 0;
    return app.exec();
}
