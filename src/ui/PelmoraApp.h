// CPelmoraApp: starts the program - the settings store over QSettings, the
// message boxes, the Japanese font, the document, the main frame with its
// view - and follows the command line: a record file named there opens that
// game, otherwise the new-game dialog starts one. Cancelling that first
// dialog, or a record file that cannot be read, ends the program. Started
// with exactly -book, the developer's study dialog comes first.
#pragma once

#include "records/DocumentHost.h"

#include <QStringList>
#include <memory>

class CMainFrame;
class CPelmoraDoc;
class CQtClipboard;
class CQtFileDialogs;
class CQtMessageHandler;
class CQtSettingsStore;
class IFileDialogs;
class QString;
class QTranslator;

class CPelmoraApp : public IDocumentHost {
  public:
    // settingsFile: an INI file to keep the settings in (tests); empty for
    // the user's own settings.
    // files: the open and save dialogs to use (tests); nullptr for Qt's own.
    explicit CPelmoraApp(const QString& settingsFile, IFileDialogs* files = nullptr);
    ~CPelmoraApp() override;

    // Before the main window exists: the study dialog of -book.
    void OpenStudyDialog(const std::string& logPath) override;

    // Everything up to the shown main window; false when the program ends at once.
    // args are the command-line words after the program name.
    bool Start(const QStringList& args, bool installMessageBoxes = true);

    CMainFrame* Frame() const { return m_pFrame.get(); }
    CPelmoraDoc* Doc() const { return m_pDoc.get(); }

    // The whole run; answers the exit code.
    static int Run(int argc, char** argv);
    // Loads Qt's own Japanese texts (its dialogs and buttons) into
    // translator; false when they are not installed.
    static bool LoadQtTranslations(QTranslator& translator);

  private:
    std::unique_ptr<CQtSettingsStore> m_pStore;
    std::unique_ptr<CQtMessageHandler> m_pHandler;
    std::unique_ptr<CQtClipboard> m_pClipboard;
    std::unique_ptr<CQtFileDialogs> m_pQtFiles;
    IFileDialogs* m_pFiles;
    std::unique_ptr<CPelmoraDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pFrame;
    bool m_bHandlerInstalled = false;
};
