// The analysis window on the real main window, headless: the move list and
// the graph of a game with a pass, going to a move from the list, "棋譜解析"
// stopped half way and run to its end, the exported picture, and the window
// remembered from one run of the program to the next.
#include "GuiTestSupport.h"

#include "analysis/GameAnalysis.h"
#include "engine/RevEngine.h"
#include "platform/ProgramDir.h"
#include "records/PelmoraDoc.h"
#include "ui/AnalysisWindow.h"
#include "ui/DialogNewGame.h"
#include "ui/EvalGraph.h"
#include "ui/MainFrame.h"
#include "ui/PelmoraApp.h"
#include "ui/PelmoraView.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Black's move 17 (h4) leaves white without a move; black plays move 18 too.
const char* const WHITE_PASSES_AT_18 =
    "c4e3f3c5d3f4g5c3f5g3g4g6h6h5d6c7h4f2h2f6e1b2g7c2e6b5g2f1b1d1a6g1a2a1b4e2h3c6f7h1h7e8b3g8"
    "b7a8b6a3a7a4e7d8f8b8h8c1d7a5c8d2";
// White passes before move 60; the board fills, 32 to 32.
const char* const DRAW_32_32 =
    "f5f4c3e6d3c4f6g6b4d2e2f2f7c5h7c2f1d6e7h6b1a5g5g7h5b2e3b6f8g4g3d7f3g1a3h4d8g2h2e1c6c8a7h8"
    "e8b5g8h1b3a1a4c1h3a6c7a2b7b8a8d1";

// What the game is, as far as the analysis window may not change it.
struct GameSnapshot {
    uint64_t black, white;
    int current, last, state, turn;
    std::string record;
    bool operator==(const GameSnapshot&) const = default;
};

class AnalysisWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        SetProgramDir(m_Dir.path().toStdString() + "/");
        SetMessageHandler(&m_Boxes);
        m_pApp = std::make_unique<CPelmoraApp>(m_Dir.filePath("settings.ini"), &m_Files);
    }
    void TearDown() override {
        m_pApp.reset();
        SetMessageHandler(nullptr);
        SetProgramDir("");
    }

    bool StartProgram() {
        WhenModal<CDialogNewGame>([](CDialogNewGame* dialog) {
            dialog->ModeGroup()->button(MODE_HUMANS)->click();
            dialog->accept();
        });
        if (!m_pApp->Start({}, false))
            return false;
        Frame().View()->SetAnimationEnabled(false);
        return true;
    }
    // A game between two people from a text record, as "棋譜を貼り付け" reads it.
    void Paste(const std::string& record) {
        ASSERT_TRUE(Doc().PasteRecord(record));
        Frame().View()->OnInitialUpdate();
    }

    CMainFrame& Frame() { return *m_pApp->Frame(); }
    CPelmoraDoc& Doc() { return *m_pApp->Doc(); }
    CAnalysisWindow& Window() { return *Frame().AnalysisWindow(); }
    QListWidget& List() { return *Window().MoveList(); }
    GameSnapshot Snapshot() {
        return {Doc().m_Board.m_bbBlack, Doc().m_Board.m_bbWhite, Doc().m_nCurrent,
                Doc().m_nLast,           Doc().m_nState,          Doc().m_nTurn,
                Doc().GetRecordText()};
    }
    void ClickRow(int row) {
        QListWidgetItem* item = List().item(row);
        ASSERT_NE(item, nullptr);
        List().scrollToItem(item);
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                          List().visualItemRect(item).center());
    }
    // The row of the entry for move number.
    int RowOfMove(int number) {
        const std::vector<SLineEntry>& entries = Window().Line().Entries();
        for (int i = 0; i < static_cast<int>(entries.size()); i++)
            if (entries[i].m_nNumber == number)
                return i;
        return -1;
    }

    QTemporaryDir m_Dir;
    CRecordingMessageHandler m_Boxes;
    CFakeFileDialogs m_Files;
    std::unique_ptr<CPelmoraApp> m_pApp;
};

} // namespace

// Thirty moves with white's pass after move 17, and the values the engine
// kept on the way: one row per move and one for the pass, the values of the
// positions beside the moves that led to them and on the graph, the last
// move highlighted. A game still running cannot be analysed.
TEST_F(AnalysisWindowTest, MoveListAndGraphOfAGameWithAPass) {
    ASSERT_TRUE(StartProgram());
    Paste(std::string(WHITE_PASSES_AT_18, 60));
    for (int k = 0; k <= 30; k++)
        Doc().m_nValueAt[k] = (k % 7) * 3 - 9;
    Doc().m_nValueAt[5] = CPelmoraDoc::kNoValue;
    Doc().m_nValueAt[25] = 60; // a win/loss solve: a win, no margin
    Doc().m_nValueAt[26] = 66; // an exact solve: 6 discs
    EXPECT_FALSE(Frame().m_pAnalysis->isChecked());
    EXPECT_FALSE(Window().isVisible()) << "hidden at first";
    Frame().m_pAnalysis->trigger();
    ASSERT_TRUE(Window().isVisible());
    EXPECT_TRUE(Frame().m_pAnalysis->isChecked());

    ASSERT_EQ(List().count(), 31);
    EXPECT_EQ(List().item(0)->text().left(7), QStringLiteral(" 1 ● c4"));
    EXPECT_EQ(List().item(16)->text().left(7), QStringLiteral("17 ● h4"));
    EXPECT_EQ(List().item(17)->text(), QStringLiteral("   ○ パス"));
    EXPECT_EQ(List().item(18)->text().left(7), QStringLiteral("18 ● f2"));
    EXPECT_EQ(List().item(30)->text().left(7), QStringLiteral("30 ● d1"));
    EXPECT_EQ(List().currentRow(), 30);
    // Beside each move the value of the position it led to.
    EXPECT_TRUE(List().item(0)->text().endsWith(QStringLiteral("-6")))
        << List().item(0)->text().toStdString();
    EXPECT_TRUE(List().item(4)->text().endsWith(QStringLiteral("  "))) << "no value at 5";
    EXPECT_TRUE(List().item(25)->text().endsWith(QStringLiteral("勝")));
    EXPECT_TRUE(List().item(26)->text().endsWith(QStringLiteral("+6")));

    const SGraphData& data = Window().Graph()->Data();
    ASSERT_EQ(data.m_nPlayed.size(), 31u);
    for (int k = 0; k <= 30; k++) {
        const int expected = k == 5 || k == 25 ? SGraphData::kNone : k == 26 ? 6 : (k % 7) * 3 - 9;
        EXPECT_EQ(data.m_nPlayed[k], expected) << k;
        EXPECT_EQ(data.m_nAnalysed[k], SGraphData::kNone) << k;
    }
    EXPECT_EQ(data.m_nCurrent, 30);
    EXPECT_TRUE(data.m_Mistakes.empty());
    EXPECT_FALSE(Window().AnalyseButton()->isEnabled()) << "the game runs";

    Window().close();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_FALSE(Frame().m_pAnalysis->isChecked());
}

// A click on a move stops the game there, as stepping back does; a click on
// the pass shows the position it was made in; stepping with the menu moves
// the highlight along.
TEST_F(AnalysisWindowTest, ClickingAMoveGoesThere) {
    ASSERT_TRUE(StartProgram());
    Paste(std::string(WHITE_PASSES_AT_18, 60));
    Frame().m_pAnalysis->trigger();
    ClickRow(11);
    EXPECT_EQ(Doc().m_nState, STATE_STOP);
    EXPECT_EQ(Doc().m_nCurrent, 12);
    EXPECT_EQ(Doc().m_nLast, 30);
    EXPECT_EQ(Doc().m_Board.m_bbBlack, Doc().m_History[12].m_bbBlack);
    EXPECT_EQ(Doc().m_Board.m_bbWhite, Doc().m_History[12].m_bbWhite);
    EXPECT_EQ(Doc().m_nTurn, BLACK);
    EXPECT_EQ(List().currentRow(), 11);
    EXPECT_EQ(Window().Graph()->Data().m_nCurrent, 12);
    EXPECT_TRUE(Frame().m_pForward->isEnabled());

    ClickRow(17); // white's pass
    EXPECT_EQ(Doc().m_nCurrent, 17);
    EXPECT_EQ(Doc().m_nTurn, BLACK) << "white had no move there";
    EXPECT_EQ(List().currentRow(), RowOfMove(17));

    Frame().m_pForward->trigger();
    EXPECT_EQ(Doc().m_nCurrent, 18);
    EXPECT_TRUE(WaitFor([&] { return List().currentRow() == RowOfMove(18); }, 2000));
    Frame().m_pFirst->trigger();
    EXPECT_TRUE(WaitFor([&] { return List().currentRow() == -1; }, 2000))
        << "the start has no move";
}

// "棋譜解析" stopped half way leaves the game as it was and keeps the
// results of the positions done; the window goes on answering meanwhile.
TEST_F(AnalysisWindowTest, AnalysisStoppedHalfWay) {
    ASSERT_TRUE(StartProgram());
    Paste(WHITE_PASSES_AT_18);
    ASSERT_EQ(Doc().m_nState, STATE_END);
    Frame().View()->GoToPosition(20);
    Frame().m_pAnalysis->trigger();
    const GameSnapshot before = Snapshot();
    Window().LevelBox()->setCurrentIndex(5);
    ASSERT_TRUE(Window().AnalyseButton()->isEnabled());
    EXPECT_FALSE(Window().CancelButton()->isEnabled());
    QTest::mouseClick(Window().AnalyseButton(), Qt::LeftButton);
    EXPECT_TRUE(Window().Analysis().IsRunning());
    EXPECT_TRUE(Window().CancelButton()->isEnabled());
    EXPECT_FALSE(Window().AnalyseButton()->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return Window().Analysis().Done() >= 6; }, 60000));
    EXPECT_GT(Window().ProgressBar()->value(), 0);
    QTest::mouseClick(Window().CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(Window().Analysis().IsRunning());
    const int done = Window().Analysis().Done();
    EXPECT_LT(done, Window().Analysis().Total());
    QTest::qWait(300);
    EXPECT_EQ(Window().Analysis().Done(), done) << "nothing more is taken";
    EXPECT_EQ(Frame().View()->Engine().m_bBusy.load(), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Window().StatusLabel()->text().startsWith(QStringLiteral("中止しました")))
        << Window().StatusLabel()->text().toStdString();
    EXPECT_TRUE(Window().AnalyseButton()->isEnabled());
    // The results so far stand on the graph; the rest has none.
    const SGraphData& data = Window().Graph()->Data();
    EXPECT_NE(data.m_nAnalysed[1], SGraphData::kNone);
    EXPECT_EQ(data.m_nAnalysed[55], SGraphData::kNone);
}

// Stepping through the game while "棋譜解析" runs, from the list or the
// menu, takes the engine from it only for a moment: the walk goes on to
// its end. Taking the game up again ends it.
TEST_F(AnalysisWindowTest, BrowsingWhileTheAnalysisRuns) {
    ASSERT_TRUE(StartProgram());
    Paste(DRAW_32_32);
    Frame().m_pAnalysis->trigger();
    Window().LevelBox()->setCurrentIndex(1);
    QTest::mouseClick(Window().AnalyseButton(), Qt::LeftButton);
    ASSERT_TRUE(Window().Analysis().IsRunning());
    ClickRow(5);
    EXPECT_EQ(Doc().m_nCurrent, 6);
    EXPECT_TRUE(Window().Analysis().IsRunning());
    Frame().m_pBack->trigger();
    EXPECT_EQ(Doc().m_nCurrent, 5);
    ASSERT_TRUE(WaitFor([&] { return Window().Analysis().IsComplete(); }, 60000));
    EXPECT_TRUE(Window().StatusLabel()->text().startsWith(QStringLiteral("解析済み")));

    Window().LevelBox()->setCurrentIndex(5);
    QTest::mouseClick(Window().AnalyseButton(), Qt::LeftButton);
    ASSERT_TRUE(Window().Analysis().IsRunning());
    Frame().m_pResume->trigger();
    ASSERT_TRUE(WaitFor([&] { return !Window().Analysis().IsRunning(); }, 2000));
    EXPECT_TRUE(Window().StatusLabel()->text().startsWith(QStringLiteral("中止しました")));
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);
}

// "棋譜解析" to its end: every move that lost kMistake discs or more, and no
// other, is marked in the list and on the graph; the graph shows the
// analysis's values; the game is as it was.
TEST_F(AnalysisWindowTest, AnalysisMarksTheMistakes) {
    ASSERT_TRUE(StartProgram());
    Paste(DRAW_32_32);
    Frame().m_pAnalysis->trigger();
    const GameSnapshot before = Snapshot();
    Window().LevelBox()->setCurrentIndex(0);
    QTest::mouseClick(Window().AnalyseButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Window().Analysis().IsComplete(); }, 60000));
    QTest::qWait(50);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Window().ProgressBar()->value(), 100);
    EXPECT_TRUE(Window().StatusLabel()->text().startsWith(QStringLiteral("解析済み Lv1")));

    const CGameAnalysis& analysis = Window().Analysis();
    const SGraphData& data = Window().Graph()->Data();
    int mistakes = 0;
    for (int row = 0; row < List().count(); row++) {
        const SLineEntry& e = Window().Line().Entries()[row];
        const QString text = List().item(row)->text();
        if (e.m_nSquare < 0)
            continue;
        int loss = 0;
        ASSERT_TRUE(analysis.LossAt(e.m_nPosition - 1, loss)) << row;
        const bool mistake = loss >= CGameAnalysis::kMistake;
        EXPECT_EQ(text.contains(QStringLiteral("悪手")), mistake) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("-%1").arg(loss)), loss > 0) << text.toStdString();
        mistakes += mistake;
        const bool marked = std::any_of(
            data.m_Mistakes.begin(), data.m_Mistakes.end(), [&](const SGraphData::Mistake& m) {
                return m.m_nPosition == e.m_nPosition && m.m_nLoss == loss;
            });
        EXPECT_EQ(marked, mistake) << row;
    }
    EXPECT_GT(mistakes, 0);
    EXPECT_EQ(static_cast<int>(data.m_Mistakes.size()), mistakes);
    for (int k = 0; k < static_cast<int>(data.m_nAnalysed.size()); k++) {
        int value = 0;
        EXPECT_EQ(data.m_nAnalysed[k], analysis.ValueAt(k, value) ? value : SGraphData::kNone) << k;
    }
    const QByteArray shots = qgetenv("PELMORA_DIALOG_SHOTS");
    if (!shots.isEmpty())
        Window().grab().save(QString::fromLocal8Bit(shots) + "/analysis.png", "PNG");
}

// The graph as a PNG picture through the file dialog; a place that cannot
// be written says so.
TEST_F(AnalysisWindowTest, ExportWritesAPicture) {
    ASSERT_TRUE(StartProgram());
    Paste(std::string(WHITE_PASSES_AT_18, 60));
    for (int k = 0; k <= 30; k++)
        Doc().m_nValueAt[k] = k - 15;
    Frame().m_pAnalysis->trigger();
    m_Files.m_strPath = m_Dir.filePath("graph").toStdString();
    QTest::mouseClick(Window().ExportButton(), Qt::LeftButton);
    const QString path = m_Dir.filePath("graph.png");
    ASSERT_TRUE(QFile::exists(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG\r\n\x1a\n"));
    file.close();
    QImage image;
    ASSERT_TRUE(image.load(path, "PNG"));
    EXPECT_EQ(image.size(), QSize(CAnalysisWindow::kExportWidth, CAnalysisWindow::kExportHeight));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4) << "a drawing, not a blank";
    EXPECT_FALSE(m_Boxes.Saw("保存できませんでした"));

    EXPECT_FALSE(Window().ExportGraph(m_Dir.filePath("no-such-folder/graph.png")));
    EXPECT_TRUE(m_Boxes.Saw("保存できませんでした"));
}

// Shown, moved and resized in one run, the window comes back so in the
// next; hidden, it stays hidden.
TEST_F(AnalysisWindowTest, PlaceAndVisibilityAreRemembered) {
    ASSERT_TRUE(StartProgram());
    Frame().m_pAnalysis->trigger();
    Window().setGeometry(QRect(120, 140, 520, 260));
    QTest::qWait(20);
    const QRect place = Window().geometry();
    Frame().close();
    m_pApp.reset();

    m_pApp = std::make_unique<CPelmoraApp>(m_Dir.filePath("settings.ini"), &m_Files);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return Window().isVisible(); }, 2000));
    EXPECT_TRUE(Frame().m_pAnalysis->isChecked());
    EXPECT_EQ(Window().geometry(), place);
    Frame().m_pAnalysis->trigger();
    EXPECT_FALSE(Window().isVisible());
    Frame().close();
    m_pApp.reset();

    m_pApp = std::make_unique<CPelmoraApp>(m_Dir.filePath("settings.ini"), &m_Files);
    ASSERT_TRUE(StartProgram());
    QTest::qWait(50);
    EXPECT_FALSE(Window().isVisible());
}
