/*
 * Builds the main window and turns its menu, toolbar and shortcut commands into calls on the
 * document, the view and the view's controller. CreateActions makes the actions that the menus,
 * the toolbar and UpdateCommands share. A handler typically changes the document or the
 * controller, has the view redraw what changed and calls UpdateCommands, which derives the enabled
 * and checked states afresh. Opening, pasting or starting a game also sets the title and restarts
 * the view through OnInitialUpdate. The settings store keeps the recent files and the choice to
 * show legal moves.
 */
#include "ui/MainFrame.h"

#include "engine/RevEngine.h"
#include "game/EngineDriver.h"
#include "game/GameController.h"
#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "records/PelmoraDoc.h"
#include "records/PelmoraSettings.h"
#include "ui/AboutDlg.h"
#include "ui/AnalysisWindow.h"
#include "ui/BoardPainter.h"
#include "ui/CommandIcons.h"
#include "ui/DialogConfig.h"
#include "ui/DialogNewGame.h"
#include "ui/DialogScore.h"
#include "ui/InfoWindow.h"
#include "ui/PelmoraView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <functional>

namespace {
// Opening takes every form of record; saving offers the record file (the
// default) and GGF, told apart by the extension.
const char* const kOpenFilter = "棋譜ﾌｧｲﾙ(*.pmv *.ggf *.txt);;Pelmoraﾌｧｲﾙ(*.pmv);;"
                                "GGFﾌｧｲﾙ(*.ggf);;テキスト棋譜(*.txt)";
const char* const kSaveFilter = "Pelmoraﾌｧｲﾙ(*.pmv);;GGFﾌｧｲﾙ(*.ggf)";
} // namespace

CMainFrame::CMainFrame(CPelmoraDoc& doc, IClipboard& clipboard, IFileDialogs& files,
                       ISettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), m_Doc(doc), m_Clipboard(clipboard), m_Files(files), m_Settings(settings),
      m_pPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setWindowTitle(QStringLiteral("Pelmora"));
    setWindowIcon(CCommandIcons::ProgramIcon());
    m_pView = new CPelmoraView(doc, this);
    setCentralWidget(m_pView);
    m_pAnalysisWindow = new CAnalysisWindow(*m_pView, files, settings);
    m_pView->setFocus(); // squares can be typed from the start

    // The order counts: the menus and the toolbar add the actions made here, and UpdateRecentFiles
    // uses the separator that CreateMenus makes.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    PlaceWindow();
    UpdateRecentFiles();
    m_pAnalysisWindow->RestoreState(m_Settings);
    // Connected only after RestoreState; the visibility it leaves is picked up by the
    // UpdateCommands at the end of the constructor.
    connect(m_pAnalysisWindow, &CAnalysisWindow::VisibilityChanged, this,
            &CMainFrame::UpdateCommands);

    connect(m_pView, &CPelmoraView::StateChanged, this, &CMainFrame::UpdateCommands);
    // The clipboard is asked here and at each change of its data. UpdateCommands, which runs far
    // more often, reads only the flag.
    m_bClipboardText = m_Clipboard.HasText();
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this]() {
        m_bClipboardText = m_Clipboard.HasText();
        UpdateCommands();
    });
    UpdateCommands();
}

CMainFrame::~CMainFrame() {
    // Child widgets are destroyed by the base class after this body, so the view is still there
    // for both lines. The analysis window must go first, as it was given a reference to the view.
    delete m_pAnalysisWindow; // its analysis uses the view's engine
    m_pView->StopEngineNow();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The end of the program: the search stops, the two text windows go.
    m_pAnalysisWindow->SaveState(m_Settings);
    // SaveState ran first, so it met the analysis window as the user left it, before the cancel
    // and the hide.
    m_pAnalysisWindow->CancelAnalysis();
    m_pAnalysisWindow->hide();
    m_pView->StopEngineNow();
    // These are top-level windows and would stay on the screen. Plain hide is used, not HideInfo,
    // so m_bVisible keeps its value and no VisibilityChanged goes out.
    m_pView->m_pOutput->hide();
    m_pView->m_pBoardInfo->hide();
    QMainWindow::closeEvent(event);
}

QAction* CMainFrame::MakeAction(const QString& text, const QString& prompt) {
    auto* action = new QAction(text, this);
    // "対局を停止する\n停止" gives the status tip "対局を停止する" and the tooltip "停止". Without a line feed the
    // whole prompt is the status tip, and for the empty tooltip Qt falls back on the action's
    // text.
    const int cut = prompt.indexOf(QLatin1Char('\n'));
    action->setStatusTip(cut < 0 ? prompt : prompt.left(cut));
    action->setToolTip(cut < 0 ? QString() : prompt.mid(cut + 1));
    return action;
}

QString CMainFrame::ShortcutHint(const QKeySequence& key) {
    // "Ctrl+N", with the arrow keys drawn as arrows: "Shift+←".
    QString text = key.toString(QKeySequence::PortableText);
    // PortableText gives the English key names in every language, which these replacements depend
    // on.
    text.replace(QStringLiteral("Left"), QStringLiteral("←"));
    text.replace(QStringLiteral("Right"), QStringLiteral("→"));
    return text;
}

void CMainFrame::CreateActions() {
    // One row per command: its text in the menu, its prompt (status bar,
    // then after "\n" the tooltip), its shortcuts (the first one is shown in
    // the menu), whether it is checked on and off, its toolbar icon and what
    // it does.
    struct Row {
        // Points to the member that takes the action, so a row can name its target before the
        // action exists. The loop below stores through it.
        QAction* CMainFrame::*m_pAction;
        const char* m_szText;
        const char* m_szPrompt;
        QList<QKeySequence> m_Keys;
        bool m_bCheckable;
        int m_nIcon; // CCommandIcons::Kind, -1 none
        // Left empty, the loop makes no connection and the command must be connected elsewhere.
        std::function<void()> m_Do;
    };
    auto navigate = [this](int kind) { return [this, kind]() { OnNavigate(kind); }; };
    // A click makes Qt flip the check mark by itself. UpdateCommands then sets it from the
    // window's m_bVisible, so the mark follows the window and not the click.
    auto toggle = [this](std::function<void()> window) {
        return [this, window]() {
            window();
            UpdateCommands();
        };
    };
    // A row takes a line or two, not a line per field.
    // clang-format off
    const Row rows[] = {
        {&CMainFrame::m_pNew, "対局(&N)", "対局開始\n対局開始", {Qt::CTRL | Qt::Key_N}, false, -1,
         [this]() { OnNewGame(); }},
        {&CMainFrame::m_pChangePlayers, "対局者の変更", "対局者の変更\n対局者の変更", {}, false, -1,
         [this]() { OnChangePlayers(); }},
        {&CMainFrame::m_pOpen, "棋譜を開く(&O)...", "棋譜を開く\n棋譜を開く", {Qt::CTRL | Qt::Key_O},
         false, -1, [this]() { OnOpen(); }},
        {&CMainFrame::m_pSave, "棋譜の保存", "棋譜の保存\n棋譜の保存", {Qt::CTRL | Qt::Key_S}, false,
         -1, [this]() { OnSave(); }},
        {&CMainFrame::m_pPrint, "印刷(&P)", "棋譜を印刷\n印刷", {}, false, -1, [this]() { OnPrint(); }},
        {&CMainFrame::m_pPreview, "印刷プレビュー(&V)", "印刷イメージを表示\n印刷プレビュー", {}, false,
         -1, [this]() { OnPrintPreview(); }},
        {&CMainFrame::m_pPrintSetup, "プリンタの設定(&R)...", "プリンタ/印刷オプションの変更\n印刷設定",
         {}, false, -1, [this]() { OnPrintSetup(); }},
        {&CMainFrame::m_pExit, "終了(&X)", "ｱﾌﾟﾘｹｰｼｮﾝを終了\n終了", {}, false, -1,
         [this]() { close(); }},
        {&CMainFrame::m_pCopy, "棋譜をコピー (&C)", "棋譜をクリップボードに保存\nコピー",
         {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert}, false, -1, [this]() { OnCopy(); }},
        {&CMainFrame::m_pPaste, "棋譜を貼り付け(&P)", "棋譜を貼り付け\n貼り付け",
         {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert}, false, -1, [this]() { OnPaste(); }},
        {&CMainFrame::m_pResume, "再開...", "対局を再開する\n再開", {Qt::CTRL | Qt::Key_R}, false,
         CCommandIcons::Resume, [this]() { OnResume(); }},
        {&CMainFrame::m_pStop, "停止...", "対局を停止する\n停止", {Qt::CTRL | Qt::Key_P}, false,
         CCommandIcons::Stop, navigate(NAV_STOP)},
        {&CMainFrame::m_pFirst, "初めに戻る...", "初めに戻る\n初めに戻る", {Qt::SHIFT | Qt::Key_Left},
         false, CCommandIcons::ToStart, navigate(NAV_FIRST)},
        {&CMainFrame::m_pBack, "一手戻る...", "一手戻る\n一手戻る", {Qt::Key_Left}, false,
         CCommandIcons::Back, navigate(NAV_BACK)},
        {&CMainFrame::m_pForward, "一手進む...", "一手進む\n一手進む", {Qt::Key_Right}, false,
         CCommandIcons::Forward, navigate(NAV_FORWARD)},
        {&CMainFrame::m_pLast, "最後に進む...", "最後に進む\n最後に進む", {Qt::SHIFT | Qt::Key_Right},
         false, CCommandIcons::ToEnd, navigate(NAV_LAST)},
        {&CMainFrame::m_pWinLoss, "必勝読み", "必勝読み\n必勝読み", {}, false, -1,
         [this]() { OnSolve(false); }},
        {&CMainFrame::m_pExact, "完全読み", "完全読み\n完全読み", {}, false, -1,
         [this]() { OnSolve(true); }},
        {&CMainFrame::m_pShowEval, "評価値表示", "右クリックで評価値を表示\n評価値表示", {}, true, -1,
         [this]() { OnShowEval(); }},
        {&CMainFrame::m_pBoardInfo, "盤面評価", "", {}, true, -1,
         toggle([this]() { m_pView->ToggleBoardInfoWindow(); })},
        {&CMainFrame::m_pOutput, "アウトプット表示",
         "アウトプットウィンドウを表示\nアウトプットウィンドウ表示", {}, true, -1,
         toggle([this]() { m_pView->ToggleOutputWindow(); })},
        {&CMainFrame::m_pAnalysis, "棋譜解析表示", "棋譜解析ウィンドウを表示\n棋譜解析ウィンドウ表示",
         {}, true, -1, toggle([this]() { m_pAnalysisWindow->ToggleWindow(); })},
        {&CMainFrame::m_pScore, "対戦成績", "対戦成績を表示します", {}, false, -1,
         [this]() { OnScore(); }},
        {&CMainFrame::m_pShowMoves, "置ける場所を常に表示", "打てる場所を小さな点で常に表示する", {},
         true, -1, nullptr}, // follows its checked state, below
        {&CMainFrame::m_pSettings, "設定", "設定画面を開く\n設定画面を開く", {}, false, -1,
         [this]() { OnSettings(); }},
        {&CMainFrame::m_pAbout, "バージョン情報(&A)...",
         "プログラムの情報、バージョン、著作権を表示\nバージョン情報", {}, false, -1,
         [this]() { OnAbout(); }},
    };
    // clang-format on
    for (const Row& row : rows) {
        QString text = QString::fromUtf8(row.m_szText);
        // A menu shows what follows the tab in its shortcut column. "一手戻る..." with the left arrow
        // key becomes "一手戻る...", a tab and "←". Only the first key appears, but setShortcuts below
        // makes all of them work.
        if (!row.m_Keys.isEmpty())
            text += QLatin1Char('\t') + ShortcutHint(row.m_Keys.front());
        QAction* action = MakeAction(text, QString::fromUtf8(row.m_szPrompt));
        action->setShortcuts(row.m_Keys);
        action->setCheckable(row.m_bCheckable);
        if (row.m_nIcon >= 0)
            action->setIcon(CCommandIcons::Command(static_cast<CCommandIcons::Kind>(row.m_nIcon)));
        if (row.m_Do)
            connect(action, &QAction::triggered, this, row.m_Do);
        this->*row.m_pAction = action;
    }

    // The stored choice reaches the action and the view before toggled is connected, so starting
    // the program does not write the setting back.
    m_pShowMoves->setChecked(CPelmoraSettings::ReadOne(m_Settings, CPelmoraSettings::kShowMoves) !=
                             0);
    m_pView->SetShowLegalMoves(m_pShowMoves->isChecked());
    // toggled comes with every change of the mark, by click or by code, so the view, the setting
    // and the mark stay in step.
    connect(m_pShowMoves, &QAction::toggled, this, [this](bool on) {
        m_pView->SetShowLegalMoves(on);
        CPelmoraSettings::WriteOne(m_Settings, CPelmoraSettings::kShowMoves, on ? 1 : 0);
    });

    // The four entries are made once, hidden and empty, and UpdateRecentFiles fills them. The path
    // is read from the action at the click, because the file behind an entry changes with the
    // list.
    for (int i = 0; i < 4; i++) {
        m_pRecent[i] = new QAction(this);
        m_pRecent[i]->setVisible(false);
        connect(m_pRecent[i], &QAction::triggered, this, [this, i]() {
            // toString hands over a string of its own, which stays valid while OpenRecord
            // refreshes the list and sets new data on this same action.
            OpenRecord(m_pRecent[i]->data().toString());
            UpdateCommands();
        });
    }
}

void CMainFrame::UpdateRecentFiles() {
    // The list is read from the store each time, so this must be called after AddRecentFile for a
    // new entry to show.
    const std::vector<std::string> files = CPelmoraSettings::RecentFiles(m_Settings);
    for (int i = 0; i < 4; i++) {
        const bool used = i < static_cast<int>(files.size());
        m_pRecent[i]->setVisible(used);
        if (!used)
            continue;
        const QString path = QString::fromStdString(files[i]);
        // The digit after & is the entry's access key: game.pmv in first place reads "&1
        // game.pmv". The full path goes to the status bar, which tells files of the same name
        // apart.
        m_pRecent[i]->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        m_pRecent[i]->setStatusTip(path);
        m_pRecent[i]->setData(path);
    }
    m_pRecentSeparator->setVisible(!files.empty());
}

std::string CMainFrame::LastFolder() const {
    // The folder of the newest recent file; before the first, or when it is
    // gone, the user's documents (or home) rather than the working directory.
    const std::vector<std::string> files = CPelmoraSettings::RecentFiles(m_Settings);
    if (!files.empty()) {
        // Only the folder has to exist. A record that was deleted or renamed still leads to the
        // place it was in.
        const QFileInfo last(QString::fromStdString(files.front()));
        if (last.dir().exists())
            return last.absolutePath().toStdString();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (QDir(documents).exists() ? documents : QDir::homePath()).toStdString();
}

// An empty path stands for a game without a file, as after a new game or a paste. A path such as
// /a/b.pmv gives "b.pmv - Pelmora".
void CMainFrame::SetDocumentTitle(const QString& path) {
    if (path.isEmpty())
        setWindowTitle(QStringLiteral("Pelmora"));
    else
        setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - Pelmora"));
}

void CMainFrame::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(m_pNew);
    file->addAction(m_pChangePlayers);
    file->addSeparator();
    file->addAction(m_pOpen);
    file->addAction(m_pSave);
    file->addSeparator();
    file->addAction(m_pPrint);
    file->addAction(m_pPreview);
    file->addAction(m_pPrintSetup);
    file->addSeparator();
    // Hidden entries are added as well. Later changes only switch their visibility and text, so
    // the menu is never rebuilt.
    for (QAction* recent : m_pRecent)
        file->addAction(recent);
    m_pRecentSeparator = file->addSeparator();
    file->addAction(m_pExit);
    // Reads the list again at each opening, so the entries match the store even if it changed in
    // the meantime.
    connect(file, &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentFiles);

    QMenu* record = menuBar()->addMenu(QStringLiteral("棋譜(&E)"));
    record->addAction(m_pCopy);
    record->addAction(m_pPaste);

    QMenu* play = menuBar()->addMenu(QStringLiteral("操作"));
    play->addAction(m_pResume);
    play->addAction(m_pStop);
    play->addSeparator();
    play->addAction(m_pFirst);
    play->addAction(m_pBack);
    play->addAction(m_pForward);
    play->addAction(m_pLast);

    QMenu* study = menuBar()->addMenu(QStringLiteral("研究"));
    study->addAction(m_pWinLoss);
    study->addAction(m_pExact);
    study->addSeparator();
    study->addAction(m_pShowEval);
    study->addAction(m_pBoardInfo);
    study->addAction(m_pOutput);
    study->addAction(m_pAnalysis);

    QMenu* other = menuBar()->addMenu(QStringLiteral("その他"));
    other->addAction(m_pScore);
    other->addAction(m_pShowMoves);
    other->addAction(m_pSettings);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addAction(m_pAbout);

    // Brings the states up to date just before the user sees them, in addition to the updates
    // after commands and signals.
    for (QMenu* menu : {file, record, play, study, other, help})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
}

void CMainFrame::CreateToolBar() {
    m_pToolBar = addToolBar(QStringLiteral("ツールバー"));
    m_pToolBar->setObjectName(QStringLiteral("toolbar"));
    m_pToolBar->setIconSize(QSize(16, 15));
    m_pToolBar->setMovable(true);
    m_pToolBar->setFloatable(true);
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    // The same QAction objects as in the menu, so enabling or disabling one acts on both places.
    m_pToolBar->addAction(m_pResume);
    m_pToolBar->addAction(m_pStop);
    m_pToolBar->addSeparator();
    m_pToolBar->addAction(m_pFirst);
    m_pToolBar->addAction(m_pBack);
    m_pToolBar->addAction(m_pForward);
    m_pToolBar->addAction(m_pLast);
}

void CMainFrame::CreateStatusBar() {
    // Pane 0 takes the free width (and the command prompts); 1 and 2 are fixed.
    const int widths[3] = {0, 90, 100};
    for (int i = 0; i < 3; i++) {
        m_pPane[i] = new QLabel(this);
        m_pPane[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0) {
            // Status tips appear as temporary messages, which cover widgets added with addWidget
            // but not permanent ones. Panes 1 and 2 therefore stay readable while a prompt is
            // shown.
            statusBar()->addWidget(m_pPane[i], 1);
        } else {
            m_pPane[i]->setFixedWidth(widths[i]);
            statusBar()->addPermanentWidget(m_pPane[i]);
        }
    }
    statusBar()->setSizeGripEnabled(true);
    // pane indexes m_pPane directly, so the view must send 0, 1 or 2.
    connect(m_pView, &CPelmoraView::StatusText, this,
            [this](int pane, const QString& text) { m_pPane[pane]->setText(text); });
}

void CMainFrame::PlaceWindow() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // The available area leaves out task bars and panels. A fixed size stands in when there is no
    // screen.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int height = std::min(510, area.height());
    // Narrower than this, the status panes run into each other; the view
    // keeps the board large enough to read.
    setMinimumWidth(std::min(kMinWidth, area.width()));
    resize(430, height);
    // Centred in the area: with 1920 x 1080 at 0,0 the height is 510 and the window goes to 960 -
    // 215 = 745 and 540 - 255 = 285.
    move(area.left() + area.width() / 2 - 430 / 2, area.top() + area.height() / 2 - height / 2);
}

// Sets every state from the document and the windows and keeps nothing of its own, so it can be
// called at any time and as often as needed. A disabled action ignores its shortcut too, so these
// rules also guard the keyboard.
void CMainFrame::UpdateCommands() {
    const int state = m_Doc.m_nState;
    const bool stopped = state == STATE_STOP;
    const bool stoppedOrEnded = stopped || state == STATE_END;
    // Going forward needs a stopped game with moves after the shown position, such as m_nCurrent
    // 10 of m_nLast 30. Going back depends on the position alone and is open in every state.
    const bool canForward = stopped && m_Doc.m_nCurrent < m_Doc.m_nLast;
    m_pChangePlayers->setEnabled(stoppedOrEnded);
    m_pPaste->setEnabled(m_bClipboardText);
    m_pResume->setEnabled(stopped);
    // A finished game has nothing left to stop.
    m_pStop->setEnabled(state == STATE_THINK || state == STATE_INPUT);
    m_pFirst->setEnabled(m_Doc.m_nCurrent > 0);
    m_pBack->setEnabled(m_Doc.m_nCurrent > 0);
    m_pForward->setEnabled(canForward);
    m_pLast->setEnabled(canForward);
    m_pWinLoss->setEnabled(stoppedOrEnded);
    m_pExact->setEnabled(stoppedOrEnded);
    // setChecked does not emit triggered, which these commands are connected to, so refreshing the
    // marks does not run them.
    m_pShowEval->setChecked(m_Doc.m_bShowEval != 0);
    m_pBoardInfo->setChecked(m_pView->m_pBoardInfo->m_bVisible != 0);
    m_pOutput->setChecked(m_pView->m_pOutput->m_bVisible != 0);
    m_pAnalysis->setChecked(m_pAnalysisWindow->m_bVisible != 0);
}

// ---- file commands ----

void CMainFrame::OnNewGame() {
    // When the document answers false, the title stays and the view is only redrawn, not
    // restarted.
    if (m_Doc.OnNewDocument()) {
        SetDocumentTitle(QString());
        m_pView->OnInitialUpdate();
    } else
        m_pView->RedrawAllViews();
    UpdateCommands();
}

void CMainFrame::OnChangePlayers() {
    // The dialog works on copies of the document's values, so cancelling leaves the players as
    // they were.
    CDialogNewGame dialog(this);
    CRevEngine& engine = m_pView->Engine();
    // The dialog gets the speed measurement as a function and calls it when it wants the figure.
    // The captured engine belongs to the view, which outlives this modal dialog.
    dialog.m_MeasureSpeed = [&engine]() {
        return CDialogNewGame::SpeedFigure(engine.MeasureSpeed());
    };
    dialog.m_nMode = m_Doc.m_nMode;
    dialog.m_nBlackLevel = m_Doc.m_nBlackLevel;
    dialog.m_nWhiteLevel = m_Doc.m_nWhiteLevel;
    dialog.m_nRating = m_Doc.m_Results.m_nRating;
    if (dialog.exec() == QDialog::Accepted) {
        m_Doc.m_nMode = dialog.m_nMode;
        m_Doc.m_nBlackLevel = dialog.m_nBlackLevel;
        m_Doc.m_nWhiteLevel = dialog.m_nWhiteLevel;
        m_pView->DrawStatus(); // the level of a computer that thinks
    }
    UpdateCommands();
}

bool CMainFrame::OpenRecord(const QString& path) {
    // The document stops the engine itself once the file has proved good, so a
    // damaged file leaves the running game and its search alone.
    if (!m_Doc.LoadFromFile(path.toStdString()))
        return false;
    // Reached only after a successful load, so a file that fails does not enter the recent list,
    // and the title and the view stay with the game before.
    CPelmoraSettings::AddRecentFile(m_Settings, path.toStdString());
    UpdateRecentFiles();
    SetDocumentTitle(path);
    m_pView->OnInitialUpdate();
    return true;
}

void CMainFrame::OnOpen() {
    const std::string path = m_Files.GetOpenFileName("棋譜を開く", kOpenFilter, LastFolder());
    // An empty path is taken as a cancelled dialog. The answer of OpenRecord is not needed, since
    // a failure leaves title and list alone.
    if (!path.empty())
        OpenRecord(QString::fromStdString(path));
    UpdateCommands();
}

void CMainFrame::OnSave() {
    const std::string path = m_Files.GetSaveFileName("棋譜の保存", kSaveFilter, "", LastFolder());
    // SaveToFile is called only with a path, and the recent list and the title change only when it
    // succeeded.
    if (!path.empty() && m_Doc.SaveToFile(path)) {
        CPelmoraSettings::AddRecentFile(m_Settings, path);
        UpdateRecentFiles();
        SetDocumentTitle(QString::fromStdString(path));
    }
}

// ---- printing ----

int CMainFrame::PrintTo(QPrinter* printer) {
    QPainter p;
    // begin fails when the printer cannot be opened, for example for a file that cannot be
    // written. The answer -1 then differs from any count of a finished drawing.
    if (!p.begin(printer))
        return -1;
    // The area inside the margins in printer pixels. Its width and height are enough, as the
    // painter's origin already lies at the corner of that area.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const int screenDpi = screen() ? qRound(screen()->logicalDotsPerInchY()) : 96;
    // The larger of the two counts, so the printout is complete when the board was stepped back:
    // m_nMoveNo 11 and m_nLast 30 give max(10, 30) = 30.
    const int moves = std::max(m_Doc.m_Board.m_nMoveNo - 1, static_cast<int>(m_Doc.m_nLast));
    const int drawn = CBoardPainter::DrawPrintout(p, page.width(), page.height(), screenDpi,
                                                  m_Doc.m_History, m_Doc.m_cMoveNo, moves);
    p.end();
    return drawn;
}

void CMainFrame::OnPrint() {
    // Printing, preview and page setup share m_pPrinter, so a paper size or margin set in one
    // holds in the others until the program ends.
    QPrintDialog dialog(m_pPrinter.get(), this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(m_pPrinter.get());
}

void CMainFrame::OnPrintPreview() {
    QPrintPreviewDialog dialog(m_pPrinter.get(), this);
    // The preview asks again whenever its pages must be redrawn, such as after a change of paper,
    // so PrintTo has to be repeatable and leave the game unchanged.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintTo(printer); });
    dialog.exec();
}

void CMainFrame::OnPrintSetup() {
    QPageSetupDialog dialog(m_pPrinter.get(), this);
    dialog.exec();
}

// ---- clipboard ----

void CMainFrame::OnCopy() {
    // SetText answers false when the clipboard did not take the text, and only then does a message
    // appear.
    if (!m_Clipboard.SetText(m_Doc.GetRecordText()))
        PmMessageBox("クリップボードが開けませんでした。", MB_OK);
    UpdateCommands();
}

void CMainFrame::OnPaste() {
    // Asks the clipboard itself and not m_bClipboardText, as the content may have changed since
    // the command was enabled.
    if (!m_Clipboard.HasText()) {
        PmMessageBox("テキストデータはありません。", MB_OK);
        return;
    }
    // Read once, before the question, so the text the user confirms is the text that is loaded,
    // even if the clipboard changes while the box is open.
    const std::string text = m_Clipboard.GetText();
    // The text is an argument for %s and not part of the format, so percent signs in it are shown
    // as they are.
    if (PmMessageBoxF(MB_OKCANCEL | MB_ICONQUESTION, "\"%s\"を読みこみます。", text.c_str()) !=
        IDOK)
        return;
    // As with opening a file, the document stops the engine only for good
    // text, and the pasted game starts afresh: no judgement, values or
    // clocks of the game before it.
    if (m_Doc.PasteRecord(text)) {
        // The pasted game has no file, so the name of the one before must leave the title.
        SetDocumentTitle(QString());
        m_pView->OnInitialUpdate();
    } else
        m_pView->RedrawAllViews();
    UpdateCommands();
}

// ---- game commands ----

void CMainFrame::OnNavigate(int kind) {
    // Takes the stop command as well as the four moves through the record, so the controller
    // decides on all five in one place.
    m_pView->Controller().Navigate(kind);
    UpdateCommands();
}

void CMainFrame::OnResume() {
    m_pView->Controller().Resume();
    UpdateCommands();
}

void CMainFrame::OnSolve(bool exact) {
    // exact is false for "必勝読み" and true for "完全読み". The status is drawn after the start, so that
    // it shows the state the controller has then.
    m_pView->Controller().StartSolve(exact);
    m_pView->DrawStatus();
    UpdateCommands();
}

void CMainFrame::OnShowEval() {
    // The controller flips the setting, and UpdateCommands then sets the check mark from
    // m_bShowEval, so the mark shows what the document holds.
    m_pView->Controller().ToggleShowEval();
    m_pView->DrawStatus();
    UpdateCommands();
}

// ---- dialogs ----

void CMainFrame::OnScore() {
    CDialogScore dialog(this);
    // A pointer to the document's own results and not a copy: whatever the dialog changes there
    // holds at once, however it is closed.
    dialog.m_pScore = &m_Doc.m_Results;
    dialog.exec();
}

void CMainFrame::OnSettings() {
    CDialogConfig dialog(m_Settings, this);
    // The values go in as copies and come back only on OK. A setting added to the dialog needs a
    // line in both places, or it is shown wrongly or lost.
    dialog.m_nLevelR = m_Doc.m_nLevelR;
    dialog.m_nRevSpeed = m_Doc.m_nRevSpeed;
    dialog.m_nBookMode = m_Doc.m_nBookMode;
    dialog.m_nFirstPut = m_Doc.m_nFirstPut;
    dialog.m_bNoCut = m_Doc.m_bNoCut;
    if (dialog.exec() == QDialog::Accepted) {
        m_Doc.m_nLevelR = dialog.m_nLevelR;
        m_Doc.m_nRevSpeed = dialog.m_nRevSpeed;
        m_Doc.m_nBookMode = dialog.m_nBookMode;
        m_Doc.m_nFirstPut = dialog.m_nFirstPut;
        m_Doc.m_bNoCut = dialog.m_bNoCut;
    }
}

void CMainFrame::OnAbout() {
    CAboutDlg dialog(this);
    dialog.exec();
}
