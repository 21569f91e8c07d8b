/*
 * Shows the game as a list of moves and a graph, and runs an analysis that finds costly moves.
 * Refresh is the centre: it rebuilds m_Line from the document, counts in m_nShared how far the
 * analysed line agrees with it, and updates list, graph and controls from both. The analysis
 * borrows the game's engine, so StartAnalysis stops the game's search first, CheckEngine watches
 * for the engine being taken back, and AfterAnalysis lets the evaluation display go on. Engine
 * answers arrive through m_pBridge in OnEngineMessage, while a timer catches changes that no
 * signal reports.
 */
#include "ui/AnalysisWindow.h"

#include "engine/RevEngine.h"
#include "game/EngineDriver.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "records/PelmoraDoc.h"
#include "records/PelmoraSettings.h"
#include "ui/EngineBridge.h"
#include "ui/EvalGraph.h"
#include "ui/InfoWindow.h"
#include "ui/PelmoraView.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

constexpr int kPollMs = 200;

// A value kept while playing, as the list shows it: the discs from black's
// side, or 勝 / 負 for a win/loss result.
QString PlayedValueText(int value) {
    if (value == CPelmoraDoc::kNoValue)
        return QString();
    if (std::abs(value) == 60)
        return value > 0 ? QStringLiteral("勝") : QStringLiteral("負");
    const int d = CGameAnalysis::Discs(value);
    return d > 0 ? QStringLiteral("+%1").arg(d) : QString::number(d);
}

QString DiscsText(int d) {
    return d > 0 ? QStringLiteral("+%1").arg(d) : QString::number(d);
}

} // namespace

CAnalysisWindow::CAnalysisWindow(CPelmoraView& view, IFileDialogs& files, ISettingsStore& settings)
    : QWidget(nullptr, Qt::Window), m_View(view), m_Files(files), m_Settings(settings),
      m_pBridge(std::make_unique<CEngineBridge>()) {
    setWindowTitle(QStringLiteral("棋譜解析"));
    setAttribute(Qt::WA_QuitOnClose, false); // the program ends with its main window

    m_pList = new QListWidget(this);
    QFont mono(QStringLiteral("Noto Sans Mono CJK JP"));
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    mono.setPointSize(9);
    m_pList->setFont(mono);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumWidth(180);
    m_pGraph = new CEvalGraph(this);

    m_pLevel = new QComboBox(this);
    for (int n = 1; n <= 11; n++)
        m_pLevel->addItem(QString::number(n));
    m_pLevel->setMaxVisibleItems(11);
    // The combo rows count from 0 and the levels from 1, so level 7 is row 6. This runs before the
    // change handler is connected and so does not write the setting back.
    m_pLevel->setCurrentIndex(
        CPelmoraSettings::ReadOne(m_Settings, CPelmoraSettings::kAnalysisLevel) - 1);
    m_pAnalyse = new QPushButton(QStringLiteral("棋譜解析"), this);
    m_pAnalyse->setToolTip(QStringLiteral("すべての局面を評価して悪手を探します"));
    m_pCancel = new QPushButton(QStringLiteral("中止"), this);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(true);
    m_pExport = new QPushButton(QStringLiteral("画像を保存..."), this);
    m_pExport->setToolTip(QStringLiteral("グラフをPNG画像で保存します"));
    m_pStatus = new QLabel(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("レベル :"), this));
    top->addWidget(m_pLevel);
    top->addWidget(m_pAnalyse);
    top->addWidget(m_pCancel);
    top->addWidget(m_pProgress, 1);
    top->addWidget(m_pExport);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_pList);
    split->addWidget(m_pGraph);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 460});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addWidget(m_pStatus);

    auto* save = new QAction(QStringLiteral("画像を保存..."), m_pGraph);
    m_pGraph->addAction(save);
    m_pGraph->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(save, &QAction::triggered, this, &CAnalysisWindow::OnExport);
    connect(m_pExport, &QPushButton::clicked, this, &CAnalysisWindow::OnExport);
    connect(m_pAnalyse, &QPushButton::clicked, this, &CAnalysisWindow::StartAnalysis);
    connect(m_pCancel, &QPushButton::clicked, this, &CAnalysisWindow::CancelAnalysis);
    connect(m_pLevel, &QComboBox::currentIndexChanged, this, [this](int index) {
        CPelmoraSettings::WriteOne(m_Settings, CPelmoraSettings::kAnalysisLevel, index + 1);
    });
    connect(m_pList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = m_pList->row(item);
        if (row >= 0 && row < static_cast<int>(m_Line.Entries().size()))
            m_View.GoToPosition(m_Line.Entries()[row].m_nPosition);
        // CheckEngine comes first after a move through the game, so that an analysis that lost the
        // engine is resumed or ended before Refresh draws its state.
        CheckEngine();
        Refresh();
    });
    connect(m_pGraph, &CEvalGraph::PositionClicked, this, [this](int index) {
        const int last = static_cast<int>(m_Line.Positions().size()) - 1;
        if (last >= 0) {
            m_View.GoToPosition(std::min(index, last));
            CheckEngine();
            Refresh();
        }
    });
    connect(m_pBridge.get(), &CEngineBridge::EngineMessage, this,
            &CAnalysisWindow::OnEngineMessage);
    connect(&m_View, &CPelmoraView::StateChanged, this, [this]() {
        if (m_bVisible)
            Refresh();
    });
    // Navigation from the menus redraws the view without a signal: the
    // window looks at the game a few times a second while it is shown, and
    // notices a search of the game that took the engine from the analysis.
    connect(&m_Poll, &QTimer::timeout, this, [this]() {
        // Runs with the window hidden too, since hiding does not end an analysis.
        CheckEngine();
        if (m_bVisible || m_Analysis.IsRunning())
            Refresh();
    });
    m_Poll.start(kPollMs);

    resize(740, 380);
    Refresh();
    hide();
}

// Calls the analysis's own Cancel and not CancelAnalysis, whose AfterAnalysis could start a new
// search on the engine and draw in the view while this window goes away.
CAnalysisWindow::~CAnalysisWindow() {
    m_Poll.stop();
    m_Analysis.Cancel();
}

// ---- showing and remembering ----

void CAnalysisWindow::ShowWindow() {
    if (!m_bPlaced) {
        // First shown without a remembered place: beside the main window,
        // to its right or left first.
        const QWidget* frame = m_View.window();
        const QRect area =
            frame->screen() ? frame->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        const QRect r = CInfoWindow::PlaceBeside(size(), frame->frameGeometry(), area, false);
        resize(r.size());
        move(r.topLeft());
        m_bPlaced = true;
    }
    m_bVisible = 1;
    Refresh();
    show();
    raise();
    emit VisibilityChanged();
}

void CAnalysisWindow::HideWindow() {
    m_bVisible = 0;
    hide();
    emit VisibilityChanged();
}

void CAnalysisWindow::ToggleWindow() {
    if (m_bVisible)
        HideWindow();
    else
        ShowWindow();
}

// Refusing the close and hiding instead keeps the window, its analysis and its results for the
// next showing, and lets m_bVisible and the signal follow as with any other hiding.
void CAnalysisWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    HideWindow();
}

void CAnalysisWindow::SaveState(ISettingsStore& store) const {
    CPelmoraSettings::WriteOne(store, CPelmoraSettings::kAnalysisShown, m_bVisible ? 1 : 0);
    CPelmoraSettings::WriteText(store, CPelmoraSettings::kAnalysisPlace,
                                saveGeometry().toBase64().toStdString());
}

// The place is restored even if the window stays hidden. When it is missing or restoreGeometry
// refuses it, m_bPlaced is not set here and ShowWindow can pick a place beside the main window.
void CAnalysisWindow::RestoreState(ISettingsStore& store) {
    const std::string place = CPelmoraSettings::ReadText(store, CPelmoraSettings::kAnalysisPlace);
    if (!place.empty() && restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(place))))
        m_bPlaced = true;
    if (CPelmoraSettings::ReadOne(store, CPelmoraSettings::kAnalysisShown) == 0)
        return;
    if (m_View.window()->isVisible()) {
        ShowWindow();
        return;
    }
    // The main window is not on screen yet: eventFilter waits for its Show event and opens this
    // window then.
    m_View.window()->installEventFilter(this);
}

// The filter is taken off at the first Show, so later shows of the main window do not reopen a
// window the user has hidden. The event itself is passed on to the base class.
bool CAnalysisWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_View.window() && event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        ShowWindow();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the game and the analysis ----

void CAnalysisWindow::Refresh() {
    CGameLine line;
    line.FromDocument(m_View.Doc());
    // A running analysis keeps the line it started with; only an idle one is fitted to the game as
    // it is now.
    if (!m_Analysis.IsRunning())
        m_Analysis.Rebase(line);
    m_Line = line;
    // Must be set before the three updates, which reach the analysed values through LossOf and
    // AnalysedValueOf and use only positions below m_nShared.
    m_nShared = m_Analysis.Line().SamePositions(m_Line);
    UpdateList();
    UpdateGraph();
    UpdateControls();
}

// A loss belongs to the move played at k, so a shared position is not enough: if both lines agree
// up to position 12 but go on from it with different moves, the value at 12 still holds and the
// loss there does not.
bool CAnalysisWindow::LossOf(int k, int& loss) const {
    if (k < 0 || k >= m_nShared || k >= static_cast<int>(m_Line.Positions().size()) ||
        m_Analysis.Line().Positions()[k].m_nPlayed != m_Line.Positions()[k].m_nPlayed)
        return false;
    return m_Analysis.LossAt(k, loss);
}

bool CAnalysisWindow::AnalysedValueOf(int k, int& discs) const {
    return k < m_nShared && m_Analysis.ValueAt(k, discs);
}

// Puts the row together from the move, the value of the position it led to and the loss it cost.
// An analysed value goes before the one kept while playing. A value of +4 and a loss of 2 add "
// +4  -2" ahead of any mistake mark; mistake tells the caller to colour the row.
QString CAnalysisWindow::RowText(const SLineEntry& entry, bool& mistake) const {
    mistake = false;
    QString text = QString::fromStdString(CGameLine::EntryText(entry));
    if (entry.m_nSquare < 0)
        return text;
    const int k = entry.m_nPosition; // the position the move led to
    int discs = 0;
    QString value;
    if (AnalysedValueOf(k, discs))
        value = DiscsText(discs);
    else if (k < static_cast<int>(m_Line.Positions().size()))
        value = PlayedValueText(m_Line.Positions()[k].m_nValue);
    text += QStringLiteral(" %1").arg(value, 4);
    int loss = 0;
    // The loss sits with the position before the move, hence k - 1; for k = 0 LossOf gets -1 and
    // answers false.
    if (LossOf(k - 1, loss) && loss > 0) {
        text += QStringLiteral("  -%1").arg(loss);
        if (loss >= CGameAnalysis::kMistake) {
            mistake = true;
            const int best = m_Analysis.Results()[k - 1].m_nBest;
            text += QStringLiteral(" 悪手");
            if (best >= 0)
                text += QStringLiteral(" 最善:%1").arg(QString::fromStdString(SquareName(best)));
        }
    }
    return text;
}

// Called several times a second, so it reuses the items and touches only what differs instead of
// filling the list anew. takeItem hands the item over to the caller, hence the delete.
void CAnalysisWindow::UpdateList() {
    const std::vector<SLineEntry>& entries = m_Line.Entries();
    const int n = static_cast<int>(entries.size());
    while (m_pList->count() > n)
        delete m_pList->takeItem(m_pList->count() - 1);
    for (int i = 0; i < n; i++) {
        bool mistake = false;
        const QString text = RowText(entries[i], mistake);
        QListWidgetItem* item = i < m_pList->count() ? m_pList->item(i) : nullptr;
        if (!item) {
            item = new QListWidgetItem;
            m_pList->addItem(item);
        }
        if (item->text() != text)
            item->setText(text);
        const QBrush colour = mistake ? QBrush(QColor(200, 20, 20)) : QBrush();
        if (item->foreground() != colour)
            item->setForeground(colour);
    }
    // The position shown: the move that led to it.
    const int current = m_Line.EntryOfPosition(m_View.Doc().m_nCurrent);
    // Only when the row differs, so the user's own scrolling is not undone by every poll.
    if (m_pList->currentRow() != current) {
        const QSignalBlocker quiet(m_pList);
        m_pList->setCurrentRow(current);
        if (current >= 0)
            m_pList->scrollToItem(m_pList->item(current));
        else
            m_pList->clearSelection();
    }
}

void CAnalysisWindow::UpdateGraph() {
    SGraphData data;
    const int n = static_cast<int>(m_Line.Positions().size());
    data.m_nPlayed.assign(n, SGraphData::kNone);
    data.m_nAnalysed.assign(n, SGraphData::kNone);
    for (int k = 0; k < n; k++) {
        const int v = m_Line.Positions()[k].m_nValue;
        // A win/loss result has no margin to draw.
        if (v != CPelmoraDoc::kNoValue && std::abs(v) != 60)
            data.m_nPlayed[k] = CGameAnalysis::Discs(v);
        int discs = 0;
        if (AnalysedValueOf(k, discs))
            data.m_nAnalysed[k] = discs;
        int loss = 0;
        // LossOf(k) is the loss of the move made from position k; the mark goes to k + 1, where
        // that move led: a bad move from 12 is marked at 13.
        if (LossOf(k, loss) && loss >= CGameAnalysis::kMistake)
            data.m_Mistakes.push_back({k + 1, loss, SquareName(m_Line.Positions()[k].m_nPlayed)});
    }
    data.m_nCurrent = m_View.Doc().m_nCurrent;
    data.m_nLevel = m_Analysis.Level();
    m_pGraph->SetData(data);
}

void CAnalysisWindow::UpdateControls() {
    const int state = m_View.Doc().m_nState;
    const bool running = m_Analysis.IsRunning();
    m_pAnalyse->setEnabled(!running && (state == STATE_STOP || state == STATE_END) &&
                           m_Line.Positions().size() > 1);
    m_pCancel->setEnabled(running);
    m_pLevel->setEnabled(!running);
    m_pProgress->setValue(m_Analysis.Progress());
    QString status;
    const int total = m_Analysis.Total();
    if (running) {
        status = QStringLiteral("解析中 Lv%1 %2/%3局面")
                     .arg(m_Analysis.Level())
                     .arg(m_Analysis.Done())
                     .arg(total);
    } else if (total > 0) {
        int mistakes = 0;
        // Counts within the shared positions only, so mistakes in moves that the game no longer
        // contains drop out.
        for (int k = 0; k < m_nShared; k++) {
            int loss = 0;
            mistakes += LossOf(k, loss) && loss >= CGameAnalysis::kMistake;
        }
        status = m_bStopped ? QStringLiteral("中止しました Lv%1 %2/%3局面")
                                  .arg(m_Analysis.Level())
                                  .arg(m_Analysis.Done())
                                  .arg(total)
                            : QStringLiteral("解析済み Lv%1").arg(m_Analysis.Level());
        status += QStringLiteral("  悪手(%1石以上): %2").arg(CGameAnalysis::kMistake).arg(mistakes);
    } else if (state != STATE_STOP && state != STATE_END) {
        status = QStringLiteral("棋譜解析は対局を停止してから行えます");
    }
    if (m_pStatus->text() != status)
        m_pStatus->setText(status);
}

// The order matters: the game's search lets go of the engine, Refresh brings m_Line up to date,
// and then Start takes that line and the engine. Nothing happens while an analysis runs or the
// game is being played.
void CAnalysisWindow::StartAnalysis() {
    const int state = m_View.Doc().m_nState;
    if (m_Analysis.IsRunning() || (state != STATE_STOP && state != STATE_END))
        return;
    // The game's own search (the evaluation display) gives the engine up.
    m_View.StopEngineNow();
    Refresh();
    m_bStopped = false;
    m_Analysis.Start(m_Line, m_pLevel->currentIndex() + 1, m_View.Engine(), *m_pBridge);
    m_nShared = m_Analysis.Line().SamePositions(m_Line);
    // If the run is already over when Start returns, AfterAnalysis is called here and does not
    // wait for an engine message.
    if (!m_Analysis.IsRunning())
        AfterAnalysis();
    Refresh();
}

void CAnalysisWindow::CancelAnalysis() {
    if (!m_Analysis.IsRunning())
        return;
    m_Analysis.Cancel();
    // Makes UpdateControls report a stopped analysis with its count, not a complete one.
    m_bStopped = true;
    AfterAnalysis();
    Refresh();
}

void CAnalysisWindow::AfterAnalysis() {
    // The evaluation display of a stopped game goes on as it did before.
    CPelmoraDoc& doc = m_View.Doc();
    // Restarts only for a stopped game with the display on, and not over a search that is already
    // under way.
    if (doc.m_bShowEval && doc.m_nState == STATE_STOP && !m_View.Engine().m_bBusy)
        m_View.Controller().StartSearch(doc.m_nTurn, true);
    m_View.DrawStatus();
}

void CAnalysisWindow::CheckEngine() {
    const CPelmoraDoc& doc = m_View.Doc();
    if (m_Analysis.IsRunning() && doc.m_nState != STATE_STOP && doc.m_nState != STATE_END) {
        // The game was taken up again: the walk ends.
        m_Analysis.Cancel();
        m_bStopped = true;
        AfterAnalysis();
        return;
    }
    if (!m_Analysis.CheckTakenOver())
        return;
    CGameLine line;
    line.FromDocument(doc);
    const int n = static_cast<int>(line.Positions().size());
    // Both tests are needed: a game cut back to 20 of 30 analysed positions agrees on all its 20,
    // but Total is still 30, so it does not count as the same game.
    const bool sameGame = m_Analysis.Line().SamePositions(line) == n && m_Analysis.Total() == n;
    if ((doc.m_nState == STATE_STOP || doc.m_nState == STATE_END) && sameGame) {
        // The evaluation display's search waits until the walk is done.
        m_View.StopEngineNow();
        // When the walk goes on there is nothing to wind up; otherwise control falls through to
        // AfterAnalysis below.
        if (m_Analysis.Continue(m_View.Engine(), *m_pBridge))
            return;
    } else {
        m_bStopped = true;
    }
    AfterAnalysis();
}

void CAnalysisWindow::OnEngineMessage(unsigned message, qintptr wParam, qintptr lParam) {
    // Messages the analysis does not take as its own change nothing here. The one that ends the
    // run shows in IsRunning just after.
    if (!m_Analysis.OnEngineMessage(message, wParam, lParam))
        return;
    if (!m_Analysis.IsRunning())
        AfterAnalysis();
    Refresh();
}

// ---- the picture ----

bool CAnalysisWindow::ExportGraph(const QString& path) {
    // Drawn at a fixed export size, whatever the size of the window.
    const QImage image = m_pGraph->Render(QSize(kExportWidth, kExportHeight));
    // QSaveFile writes to a temporary file and puts it in place in commit, so a failed save leaves
    // an existing picture as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        PmMessageBoxF(MB_OK, "%sに保存できませんでした。", path.toStdString().c_str());
        return false;
    }
    return true;
}

void CAnalysisWindow::OnExport() {
    std::string path = m_Files.GetSaveFileName("グラフを画像で保存", "PNGﾌｧｲﾙ(*.png)", "");
    if (path.empty())
        return;
    // The test ignores case, so "graph.PNG" stays as it is and "graph" becomes "graph.png".
    if (!QString::fromStdString(path).endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += ".png";
    ExportGraph(QString::fromStdString(path));
}
