#include "ui/MainFrame.h"

#include "core/EngineDriver.h"
#include "core/GameController.h"
#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "records/PelmoraDoc.h"
#include "ui/AboutDlg.h"
#include "ui/AnalysisWindow.h"
#include "ui/BoardPainter.h"
#include "ui/CommandIcons.h"
#include "ui/DialogConfig.h"
#include "ui/DialogNewGame.h"
#include "ui/DialogScore.h"
#include "ui/InfoWindow.h"
#include "records/PelmoraSettings.h"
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

namespace {
// Opening takes every form of record; saving offers the record file (the
// default) and GGF, told apart by the extension.
const char* const kOpenFilter = "棋譜ﾌｧｲﾙ(*.pmv *.ggf *.txt);;Pelmoraﾌｧｲﾙ(*.pmv);;"
                                "GGFﾌｧｲﾙ(*.ggf);;テキスト棋譜(*.txt)";
const char* const kSaveFilter = "Pelmoraﾌｧｲﾙ(*.pmv);;GGFﾌｧｲﾙ(*.ggf)";
} // namespace

CMainFrame::CMainFrame(CPelmoraDoc& doc, IClipboard& clipboard, IFileDialogs& files,
                       QWidget* parent)
    : QMainWindow(parent), m_Doc(doc), m_Clipboard(clipboard), m_Files(files),
      m_pPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setWindowTitle(QStringLiteral("Pelmora"));
    setWindowIcon(CCommandIcons::ProgramIcon());
    m_pView = new CPelmoraView(doc, this);
    setCentralWidget(m_pView);
    m_pAnalysisWindow = new CAnalysisWindow(*m_pView, files);
    m_pView->setFocus(); // squares can be typed from the start

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    PlaceWindow();
    UpdateRecentFiles();
    m_pAnalysisWindow->RestoreState(GetSettingsStore());
    connect(m_pAnalysisWindow, &CAnalysisWindow::VisibilityChanged, this, &CMainFrame::UpdateCommands);

    connect(m_pView, &CPelmoraView::StateChanged, this, &CMainFrame::UpdateCommands);
    m_bClipboardText = m_Clipboard.HasText();
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this]() {
        m_bClipboardText = m_Clipboard.HasText();
        UpdateCommands();
    });
    UpdateCommands();
}

CMainFrame::~CMainFrame() {
    delete m_pAnalysisWindow; // its analysis uses the view's engine
    m_pView->StopEngineNow();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The end of the program: the search stops, the two text windows go.
    m_pAnalysisWindow->SaveState(GetSettingsStore());
    m_pAnalysisWindow->CancelAnalysis();
    m_pAnalysisWindow->hide();
    m_pView->StopEngineNow();
    m_pView->m_pOutput->hide();
    m_pView->m_pBoardInfo->hide();
    QMainWindow::closeEvent(event);
}

QAction* CMainFrame::MakeAction(const QString& text, const QString& prompt) {
    auto* action = new QAction(text, this);
    const int cut = prompt.indexOf(QLatin1Char('\n'));
    action->setStatusTip(cut < 0 ? prompt : prompt.left(cut));
    action->setToolTip(cut < 0 ? QString() : prompt.mid(cut + 1));
    return action;
}

void CMainFrame::CreateActions() {
    auto make = [this](const char* text, const char* prompt) {
        return MakeAction(QString::fromUtf8(text), QString::fromUtf8(prompt));
    };
    m_pNew = make("対局(&N)\tCtrl+N", "対局開始\n対局開始");
    m_pNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(m_pNew, &QAction::triggered, this, &CMainFrame::OnNewGame);
    m_pChangePlayers = make("対局者の変更", "対局者の変更\n対局者の変更");
    connect(m_pChangePlayers, &QAction::triggered, this, &CMainFrame::OnChangePlayers);
    m_pOpen = make("棋譜を開く(&O)...\tCtrl+O", "棋譜を開く\n棋譜を開く");
    m_pOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(m_pOpen, &QAction::triggered, this, &CMainFrame::OnOpen);
    m_pSave = make("棋譜の保存\tCtrl+S", "棋譜の保存\n棋譜の保存");
    m_pSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_pSave, &QAction::triggered, this, &CMainFrame::OnSave);
    m_pPrint = make("印刷(&P)", "棋譜を印刷\n印刷");
    connect(m_pPrint, &QAction::triggered, this, &CMainFrame::OnPrint);
    m_pPreview = make("印刷プレビュー(&V)", "印刷イメージを表示\n印刷プレビュー");
    connect(m_pPreview, &QAction::triggered, this, &CMainFrame::OnPrintPreview);
    m_pPrintSetup = make("プリンタの設定(&R)...", "プリンタ/印刷オプションの変更\n印刷設定");
    connect(m_pPrintSetup, &QAction::triggered, this, &CMainFrame::OnPrintSetup);
    m_pExit = make("終了(&X)", "ｱﾌﾟﾘｹｰｼｮﾝを終了\n終了");
    connect(m_pExit, &QAction::triggered, this, &QWidget::close);

    m_pCopy = make("棋譜をコピー (&C)\tCtrl+C", "棋譜をクリップボードに保存\nコピー");
    m_pCopy->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    connect(m_pCopy, &QAction::triggered, this, &CMainFrame::OnCopy);
    m_pPaste = make("棋譜を貼り付け(&P)\tCtrl+V", "棋譜を貼り付け\n貼り付け");
    m_pPaste->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    connect(m_pPaste, &QAction::triggered, this, &CMainFrame::OnPaste);

    m_pResume = make("再開...\tCtrl+R", "対局を再開する\n再開");
    m_pResume->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_pResume->setIcon(CCommandIcons::Command(CCommandIcons::Resume));
    connect(m_pResume, &QAction::triggered, this, &CMainFrame::OnResume);
    m_pStop = make("停止...\tCtrl+P", "対局を停止する\n停止");
    m_pStop->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_pStop->setIcon(CCommandIcons::Command(CCommandIcons::Stop));
    connect(m_pStop, &QAction::triggered, this, [this]() { OnNavigate(NAV_STOP); });
    m_pFirst = make("初めに戻る...\tShift+←", "初めに戻る\n初めに戻る");
    m_pFirst->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Left));
    m_pFirst->setIcon(CCommandIcons::Command(CCommandIcons::ToStart));
    connect(m_pFirst, &QAction::triggered, this, [this]() { OnNavigate(NAV_FIRST); });
    m_pBack = make("一手戻る...\t←", "一手戻る\n一手戻る");
    m_pBack->setShortcut(QKeySequence(Qt::Key_Left));
    m_pBack->setIcon(CCommandIcons::Command(CCommandIcons::Back));
    connect(m_pBack, &QAction::triggered, this, [this]() { OnNavigate(NAV_BACK); });
    m_pForward = make("一手進む...\t→", "一手進む\n一手進む");
    m_pForward->setShortcut(QKeySequence(Qt::Key_Right));
    m_pForward->setIcon(CCommandIcons::Command(CCommandIcons::Forward));
    connect(m_pForward, &QAction::triggered, this, [this]() { OnNavigate(NAV_FORWARD); });
    m_pLast = make("最後に進む...\tShift+→", "最後に進む\n最後に進む");
    m_pLast->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Right));
    m_pLast->setIcon(CCommandIcons::Command(CCommandIcons::ToEnd));
    connect(m_pLast, &QAction::triggered, this, [this]() { OnNavigate(NAV_LAST); });

    m_pWinLoss = make("必勝読み", "必勝読み\n必勝読み");
    connect(m_pWinLoss, &QAction::triggered, this, [this]() { OnSolve(false); });
    m_pExact = make("完全読み", "完全読み\n完全読み");
    connect(m_pExact, &QAction::triggered, this, [this]() { OnSolve(true); });
    m_pShowEval = make("評価値表示", "右クリックで評価値を表示\n評価値表示");
    m_pShowEval->setCheckable(true);
    connect(m_pShowEval, &QAction::triggered, this, &CMainFrame::OnShowEval);
    m_pBoardInfo = make("盤面評価", "");
    m_pBoardInfo->setCheckable(true);
    connect(m_pBoardInfo, &QAction::triggered, this, [this]() {
        m_pView->ToggleBoardInfoWindow();
        UpdateCommands();
    });
    m_pOutput =
        make("アウトプット表示", "アウトプットウィンドウを表示\nアウトプットウィンドウ表示");
    m_pOutput->setCheckable(true);
    connect(m_pOutput, &QAction::triggered, this, [this]() {
        m_pView->ToggleOutputWindow();
        UpdateCommands();
    });
    m_pAnalysis = make("棋譜解析表示", "棋譜解析ウィンドウを表示\n棋譜解析ウィンドウ表示");
    m_pAnalysis->setCheckable(true);
    connect(m_pAnalysis, &QAction::triggered, this, [this]() {
        m_pAnalysisWindow->ToggleWindow();
        UpdateCommands();
    });

    m_pScore = make("対戦成績", "対戦成績を表示します");
    connect(m_pScore, &QAction::triggered, this, &CMainFrame::OnScore);
    m_pShowMoves = make("置ける場所を常に表示", "打てる場所を小さな点で常に表示する");
    m_pShowMoves->setCheckable(true);
    m_pShowMoves->setChecked(
        CPelmoraSettings::ReadOne(GetSettingsStore(), CPelmoraSettings::kShowMoves) != 0);
    m_pView->SetShowLegalMoves(m_pShowMoves->isChecked());
    connect(m_pShowMoves, &QAction::toggled, this, [this](bool on) {
        m_pView->SetShowLegalMoves(on);
        CPelmoraSettings::WriteOne(GetSettingsStore(), CPelmoraSettings::kShowMoves, on ? 1 : 0);
    });
    m_pSettings = make("設定", "設定画面を開く\n設定画面を開く");
    connect(m_pSettings, &QAction::triggered, this, &CMainFrame::OnSettings);
    m_pAbout =
        make("バージョン情報(&A)...", "プログラムの情報、バージョン、著作権を表示\nバージョン情報");
    connect(m_pAbout, &QAction::triggered, this, &CMainFrame::OnAbout);

    for (int i = 0; i < 4; i++) {
        m_pRecent[i] = new QAction(this);
        m_pRecent[i]->setVisible(false);
        connect(m_pRecent[i], &QAction::triggered, this, [this, i]() {
            OpenRecord(m_pRecent[i]->data().toString());
            UpdateCommands();
        });
    }
}

void CMainFrame::UpdateRecentFiles() {
    const std::vector<std::string> files = CPelmoraSettings::RecentFiles(GetSettingsStore());
    for (int i = 0; i < 4; i++) {
        const bool used = i < static_cast<int>(files.size());
        m_pRecent[i]->setVisible(used);
        if (!used)
            continue;
        const QString path = QString::fromStdString(files[i]);
        m_pRecent[i]->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        m_pRecent[i]->setStatusTip(path);
        m_pRecent[i]->setData(path);
    }
    m_pRecentSeparator->setVisible(!files.empty());
}

std::string CMainFrame::LastFolder() const {
    // The folder of the newest recent file; before the first, or when it is
    // gone, the user's documents (or home) rather than the working directory.
    const std::vector<std::string> files = CPelmoraSettings::RecentFiles(GetSettingsStore());
    if (!files.empty()) {
        const QFileInfo last(QString::fromStdString(files.front()));
        if (last.dir().exists())
            return last.absolutePath().toStdString();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (QDir(documents).exists() ? documents : QDir::homePath()).toStdString();
}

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
    for (QAction* recent : m_pRecent)
        file->addAction(recent);
    m_pRecentSeparator = file->addSeparator();
    file->addAction(m_pExit);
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
            statusBar()->addWidget(m_pPane[i], 1);
        } else {
            m_pPane[i]->setFixedWidth(widths[i]);
            statusBar()->addPermanentWidget(m_pPane[i]);
        }
    }
    statusBar()->setSizeGripEnabled(true);
    connect(m_pView, &CPelmoraView::StatusText, this,
            [this](int pane, const QString& text) { m_pPane[pane]->setText(text); });
}

void CMainFrame::PlaceWindow() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int height = std::min(510, area.height());
    // Narrower than this, the status panes run into each other; the view
    // keeps the board large enough to read.
    setMinimumWidth(std::min(kMinWidth, area.width()));
    resize(430, height);
    move(area.left() + area.width() / 2 - 430 / 2, area.top() + area.height() / 2 - height / 2);
}

void CMainFrame::UpdateCommands() {
    const int state = m_Doc.m_nState;
    const bool stopped = state == STATE_STOP;
    const bool stoppedOrEnded = stopped || state == STATE_END;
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
    m_pShowEval->setChecked(m_Doc.m_bShowEval != 0);
    m_pBoardInfo->setChecked(m_pView->m_pBoardInfo->m_bVisible != 0);
    m_pOutput->setChecked(m_pView->m_pOutput->m_bVisible != 0);
    m_pAnalysis->setChecked(m_pAnalysisWindow->m_bVisible != 0);
}

// ---- file commands ----

void CMainFrame::OnNewGame() {
    if (m_Doc.OnNewDocument()) {
        SetDocumentTitle(QString());
        m_pView->OnInitialUpdate();
    } else
        m_pView->RedrawAllViews();
    UpdateCommands();
}

void CMainFrame::OnChangePlayers() {
    CDialogNewGame dialog(this);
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
    CPelmoraSettings::AddRecentFile(GetSettingsStore(), path.toStdString());
    UpdateRecentFiles();
    SetDocumentTitle(path);
    m_pView->OnInitialUpdate();
    return true;
}

void CMainFrame::OnOpen() {
    const std::string path = m_Files.GetOpenFileName("棋譜を開く", kOpenFilter, LastFolder());
    if (!path.empty())
        OpenRecord(QString::fromStdString(path));
    UpdateCommands();
}

void CMainFrame::OnSave() {
    const std::string path = m_Files.GetSaveFileName("棋譜の保存", kSaveFilter, "", LastFolder());
    if (!path.empty() && m_Doc.SaveToFile(path)) {
        CPelmoraSettings::AddRecentFile(GetSettingsStore(), path);
        UpdateRecentFiles();
        SetDocumentTitle(QString::fromStdString(path));
    }
}

// ---- printing ----

int CMainFrame::PrintTo(QPrinter* printer) {
    QPainter p;
    if (!p.begin(printer))
        return -1;
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const int screenDpi = screen() ? qRound(screen()->logicalDotsPerInchY()) : 96;
    const int moves = std::max(m_Doc.m_Board.m_nMoveNo - 1, static_cast<int>(m_Doc.m_nLast));
    const int drawn = CBoardPainter::DrawPrintout(p, page.width(), page.height(), screenDpi,
                                                  m_Doc.m_History, m_Doc.m_cMoveNo, moves);
    p.end();
    return drawn;
}

void CMainFrame::OnPrint() {
    QPrintDialog dialog(m_pPrinter.get(), this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(m_pPrinter.get());
}

void CMainFrame::OnPrintPreview() {
    QPrintPreviewDialog dialog(m_pPrinter.get(), this);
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
    if (!m_Clipboard.SetText(m_Doc.GetRecordText()))
        PmMessageBox("クリップボードが開けませんでした。", MB_OK);
    UpdateCommands();
}

void CMainFrame::OnPaste() {
    if (!m_Clipboard.HasText()) {
        PmMessageBox("テキストデータはありません。", MB_OK);
        return;
    }
    const std::string text = m_Clipboard.GetText();
    if (PmMessageBoxF(MB_OKCANCEL | MB_ICONQUESTION, "\"%s\"を読みこみます。", text.c_str()) !=
        IDOK)
        return;
    // As with opening a file, the document stops the engine only for good
    // text, and the pasted game starts afresh: no judgement, values or
    // clocks of the game before it.
    if (m_Doc.PasteRecord(text)) {
        SetDocumentTitle(QString());
        m_pView->OnInitialUpdate();
    } else
        m_pView->RedrawAllViews();
    UpdateCommands();
}

// ---- game commands ----

void CMainFrame::OnNavigate(int kind) {
    m_pView->Controller().Navigate(kind);
    UpdateCommands();
}

void CMainFrame::OnResume() {
    m_pView->Controller().Resume();
    UpdateCommands();
}

void CMainFrame::OnSolve(bool exact) {
    m_pView->Controller().StartSolve(exact);
    m_pView->DrawStatus();
    UpdateCommands();
}

void CMainFrame::OnShowEval() {
    m_pView->Controller().ToggleShowEval();
    m_pView->DrawStatus();
    UpdateCommands();
}

// ---- dialogs ----

void CMainFrame::OnScore() {
    CDialogScore dialog(this);
    dialog.m_pScore = &m_Doc.m_Results;
    dialog.exec();
}

void CMainFrame::OnSettings() {
    CDialogConfig dialog(this);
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
