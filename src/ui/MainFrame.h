// CMainFrame: the main window - menu, toolbar and three-pane status bar
// around the board view. Every command is one QAction, made once; the one
// UpdateCommands derives every enabled and checked state from the game. The
// frame carries out the file, clipboard, print and dialog commands; the
// game commands go to the view's controller.
#pragma once

#include <QMainWindow>
#include <QPrinter>
#include <memory>
#include <string>

class CAnalysisWindow;
class CPelmoraDoc;
class CPelmoraView;
class IClipboard;
class IFileDialogs;
class ISettingsStore;
class QAction;
class QKeySequence;
class QLabel;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
  public:
    // settings: where the window keeps its own settings (recent files,
    // legal-move dots, the analysis window's place and level).
    CMainFrame(CPelmoraDoc& doc, IClipboard& clipboard, IFileDialogs& files,
               ISettingsStore& settings, QWidget* parent = nullptr);
    ~CMainFrame() override;

    static constexpr int kMinWidth = 400; // the narrowest the window gets, pixels

    CPelmoraView* View() const { return m_pView; }
    CAnalysisWindow* AnalysisWindow() const { return m_pAnalysisWindow; }
    QLabel* Pane(int i) const { return m_pPane[i]; }

    // Record-file opening as the command line and "棋譜を開く" do it.
    bool OpenRecord(const QString& path);
    // Draws the printed page on printer (print, preview, tests).
    int PrintTo(QPrinter* printer);

    // The actions, made once.
    QAction* m_pNew;
    QAction* m_pChangePlayers;
    QAction* m_pOpen;
    QAction* m_pSave;
    QAction* m_pPrint;
    QAction* m_pPreview;
    QAction* m_pPrintSetup;
    QAction* m_pExit;
    QAction* m_pCopy;
    QAction* m_pPaste;
    QAction* m_pResume;
    QAction* m_pStop;
    QAction* m_pFirst;
    QAction* m_pBack;
    QAction* m_pForward;
    QAction* m_pLast;
    QAction* m_pWinLoss;
    QAction* m_pExact;
    QAction* m_pShowEval;
    QAction* m_pBoardInfo;
    QAction* m_pOutput;
    QAction* m_pAnalysis; // the analysis window (CAnalysisWindow)
    QAction* m_pScore;
    QAction* m_pShowMoves;
    QAction* m_pSettings;
    QAction* m_pAbout;
    QAction* m_pRecent[4]; // the recent record files, newest first; hidden when unused

    // The folder of the record file opened or saved last (the user's
    // documents before the first), where the open and save dialogs start.
    std::string LastFolder() const;
    // Refills the recent-file entries of the file menu from the settings.
    void UpdateRecentFiles();

  public slots:
    void UpdateCommands();

    void OnNewGame();
    void OnChangePlayers();
    void OnOpen();
    void OnSave();
    void OnPrint();
    void OnPrintPreview();
    void OnPrintSetup();
    void OnCopy();
    void OnPaste();
    void OnNavigate(int kind);
    void OnResume();
    void OnSolve(bool exact);
    void OnShowEval();
    void OnScore();
    void OnSettings();
    void OnAbout();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void PlaceWindow();
    // "name.pmv - Pelmora" for a game from a record file, else "Pelmora".
    void SetDocumentTitle(const QString& path);
    QAction* MakeAction(const QString& text, const QString& prompt);
    // A shortcut as its menu item shows it after a tab: "Ctrl+N", "Shift+←".
    static QString ShortcutHint(const QKeySequence& key);

    CPelmoraDoc& m_Doc;
    IClipboard& m_Clipboard;
    IFileDialogs& m_Files;
    ISettingsStore& m_Settings;
    CPelmoraView* m_pView;
    CAnalysisWindow* m_pAnalysisWindow;
    QToolBar* m_pToolBar;
    QAction* m_pRecentSeparator;
    QLabel* m_pPane[3];
    std::unique_ptr<QPrinter> m_pPrinter;
    bool m_bClipboardText = false; // follows the clipboard's change notices
};
