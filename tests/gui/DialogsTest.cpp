// The dialogs and the small window pieces: new-game enabling and level
// labels, the settings dialog and its store, file-type registration, the
// status texts, the results rows and the information windows.
#include "GuiTestSupport.h"

#include "engine/RevEngine.h"
#include "platform/SettingsStore.h"
#include "records/PelmoraDoc.h"
#include "records/PelmoraSettings.h"
#include "results/ScoreTable.h"
#include "ui/DialogConfig.h"
#include "ui/DialogNewGame.h"
#include "ui/DialogScore.h"
#include "ui/FileTypeRegistrar.h"
#include "ui/InfoWindow.h"
#include "ui/QtMessageHandler.h"
#include "ui/QtSettingsStore.h"
#include "ui/StatusText.h"

#include "ui/AboutDlg.h"
#include "ui/PelmoraApp.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// The dialog takes its mode and levels from public members set before show(), and gives them back
// in the same members. Levels count from 1 and the boxes' indexes from 0, so level 11 stands at
// index 10 and level 4 at index 3. A box is enabled when the computer plays that colour.
TEST(NewGameDialogTest, LevelControlsFollowTheMode) {
    CDialogNewGame dialog;
    dialog.m_nMode = MODE_YOU_BLACK;
    dialog.m_nBlackLevel = 11;
    dialog.m_nWhiteLevel = 4;
    dialog.show();
    EXPECT_FALSE(dialog.BlackLevelBox()->isEnabled());
    EXPECT_TRUE(dialog.WhiteLevelBox()->isEnabled());
    EXPECT_EQ(dialog.BlackLevelBox()->currentIndex(), 10);
    EXPECT_EQ(dialog.WhiteLevelBox()->currentIndex(), 3);
    EXPECT_EQ(dialog.BlackLevelBox()->count(), 11);
    const struct {
        int m_nMode;
        bool m_bBlack, m_bWhite;
    } cases[] = {
        {MODE_YOU_WHITE, true, false}, {MODE_HUMANS, false, false}, {MODE_COMPUTERS, true, true}};
    for (const auto& c : cases) {
        // The button ids of the group are the MODE_ values themselves. click() acts as a user's
        // press would, and m_nMode must follow at once, before accept().
        dialog.ModeGroup()->button(c.m_nMode)->click();
        EXPECT_EQ(dialog.m_nMode, c.m_nMode);
        EXPECT_EQ(dialog.BlackLevelBox()->isEnabled(), c.m_bBlack) << c.m_nMode;
        EXPECT_EQ(dialog.WhiteLevelBox()->isEnabled(), c.m_bWhite) << c.m_nMode;
    }
    // The last case left the mode at MODE_COMPUTERS, so that is what accept() must hand back. The
    // black box was never touched, and its index 10 must come back as level 11.
    dialog.accept();
    EXPECT_EQ(dialog.m_nMode, MODE_COMPUTERS);
    EXPECT_EQ(dialog.m_nBlackLevel, 11);
}

// The minutes in a label fall as the speed figure rises: level 10 takes 4.0 minutes at 21000 and
// half of that at 42000. The level number is padded to two places, so level 1 starts with a blank.
TEST(NewGameDialogTest, LevelLabelsScaleWithTheSpeedFigure) {
    EXPECT_EQ(CDialogNewGame::LevelLabel(1, 21000), QStringLiteral(" 1 (約0.1分)"));
    EXPECT_EQ(CDialogNewGame::LevelLabel(10, 21000), QStringLiteral("10 (約4.0分)"));
    EXPECT_EQ(CDialogNewGame::LevelLabel(10, 42000), QStringLiteral("10 (約2.0分)"));
    EXPECT_EQ(CDialogNewGame::LevelLabel(11, 21000), QStringLiteral("11 15分持ち"));
    // Level 11 has a fixed fifteen minutes, so the figure must not enter its label. At a figure of
    // 1 the scaling would give level 10 some 84000 minutes.
    EXPECT_EQ(CDialogNewGame::LevelLabel(11, 1), QStringLiteral("11 15分持ち"));
}

TEST(NewGameDialogTest, LevelLabelsFollowTheEnginesSpeed) {
    // On the machine the engine is tuned on a level-10 game takes 4.2
    // minutes; twice as fast, half of that; unmeasured, the nominal figure.
    const struct {
        int m_nEngineSpeed;
        const char* m_szLevel10;
    } cases[] = {{ENGINE_REF_SPEED, "10 (約4.2分)"},
                 {2 * ENGINE_REF_SPEED, "10 (約2.1分)"},
                 {0, "10 (約4.0分)"}};
    for (const auto& c : cases) {
        CDialogNewGame dialog;
        // Counts the calls of the hook. Both boxes must be labelled from one measurement, so a
        // call for each box would give 2 and fail.
        int measured = 0;
        dialog.m_MeasureSpeed = [&]() {
            measured++;
            return CDialogNewGame::SpeedFigure(c.m_nEngineSpeed);
        };
        dialog.show();
        EXPECT_EQ(measured, 1);
        // Item 9 is level 10, as the items start at level 1.
        EXPECT_EQ(dialog.BlackLevelBox()->itemText(9).toStdString(), c.m_szLevel10);
        EXPECT_EQ(dialog.WhiteLevelBox()->itemText(9).toStdString(), c.m_szLevel10);
        dialog.hide();
    }
}

// The table's arrays are indexed by level - 1, while RowLevel() and RowCounts() take the level
// itself: m_nWin[2] shows in the row of level 3 and m_nLose[10] in that of level 11. Wins stand
// first and losses last, each padded to three places.
TEST(ScoreDialogTest, RowsShowLevelAndCounts) {
    CScoreTable table;
    table.m_nWin[2] = 1;
    table.m_nLose[10] = 12;
    EXPECT_EQ(CDialogScore::RowLevel(3), QStringLiteral(" 3"));
    EXPECT_EQ(CDialogScore::RowCounts(table, 3), QStringLiteral("  1 /   0 /   0"));
    EXPECT_EQ(CDialogScore::RowCounts(table, 11), QStringLiteral("  0 /   0 /  12"));
}

// All eleven rows are painted inside the dialog, the last with room below it.
TEST(ScoreDialogTest, EleventhRowIsInsideTheDialog) {
    // The dialog gets a plain pointer to the table, so the table is declared first and outlives
    // it.
    CScoreTable table;
    CDialogScore dialog;
    dialog.m_pScore = &table;
    dialog.show();
    // Lets the events of showing the window run before the picture is taken.
    QTest::qWait(20);
    const QImage image = dialog.grab().toImage();
    // A row is counted where the scan passes from a blank line to an inked one. The value -1 for
    // lowest means that no ink has been found yet.
    int lowest = -1, rows = 0;
    bool inRow = false;
    for (int y = 80; y < image.height(); y++) {
        bool ink = false;
        for (int x = 30; x < 240 && !ink; x++)
            ink = qGray(image.pixel(x, y)) < 100;
        if (ink)
            lowest = y;
        rows += ink && !inRow;
        inRow = ink;
    }
    EXPECT_EQ(rows, 11);
    EXPECT_LT(lowest, image.height() - 8);
    dialog.hide();
}

// Gives each test a settings file in a new temporary directory and records message boxes instead
// of showing them. m_Dir is declared first and so destroyed last, after the store whose file lies
// in it.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a directory.
        ASSERT_TRUE(m_Dir.isValid());
        m_pStore = std::make_unique<CQtSettingsStore>(m_Dir.filePath("s.ini"));
        SetMessageHandler(&m_Boxes);
    }
    // The handler set in SetUp() is a member of this fixture, so it must be taken out before the
    // fixture is destroyed.
    void TearDown() override { SetMessageHandler(nullptr); }
    QTemporaryDir m_Dir;
    std::unique_ptr<CQtSettingsStore> m_pStore;
    CRecordingMessageHandler m_Boxes;
};

// The file does not exist yet, so the values come from Read() itself. The level is first spoiled
// with 0 to prove that Read() sets the 5 and that it was not simply left from the constructor.
TEST_F(SettingsTest, FirstRunGivesTheDefaults) {
    CPelmoraSettings settings;
    settings.m_nLevelR = 0;
    settings.Read(*m_pStore);
    EXPECT_EQ(settings.m_nLevelR, 5);
    EXPECT_EQ(settings.m_nRevSpeed, 1);
    EXPECT_EQ(settings.m_bNoCut, 1);
    EXPECT_EQ(settings.m_nBookMode, 2);
    EXPECT_EQ(settings.m_nFirstPut, 2);
}

// The five values differ from the defaults of a first run (5, 1, 1, 2, 2). The level box is
// indexed from 0, so level 7 is index 6, while the ids of the two button groups are the stored
// values themselves.
TEST_F(SettingsTest, OkWithoutChangesWritesAllFiveValues) {
    CDialogConfig dialog(*m_pStore);
    dialog.m_nLevelR = 7;
    dialog.m_nBookMode = 4;
    dialog.m_nFirstPut = 0;
    dialog.m_bNoCut = 0;
    dialog.m_nRevSpeed = 0;
    dialog.show();
    EXPECT_EQ(dialog.LevelBox()->currentIndex(), 6);
    EXPECT_EQ(dialog.BookGroup()->checkedId(), 4);
    EXPECT_EQ(dialog.FirstGroup()->checkedId(), 0);
    dialog.accept();
    // Reads the keys by their names in the file rather than through the store, so a renamed key or
    // group is noticed.
    QSettings ini(m_Dir.filePath("s.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Settings/LevelR").toInt(), 7);
    EXPECT_EQ(ini.value("Settings/RevSpeed").toInt(), 0);
    EXPECT_EQ(ini.value("Settings/BookMode").toInt(), 4);
    EXPECT_EQ(ini.value("Settings/FirstPut").toInt(), 0);
    EXPECT_EQ(ini.value("Settings/NoCut").toInt(), 0);
    // Accepting the dialog must not bring up a message box.
    EXPECT_TRUE(m_Boxes.m_Boxes.empty());
}

// OnRegister() is called directly, without showing the dialog. The test environment has put
// QStandardPaths into test mode. The closing message is asserted first, because the rest of the
// test reads the files that the registration should have left.
TEST_F(SettingsTest, RegistrationWritesMimeTypeDesktopEntryAndIcon) {
    CDialogConfig dialog(*m_pStore);
    dialog.OnRegister();
    ASSERT_TRUE(m_Boxes.Saw("pmv拡張子の登録が終了しました。"));
    QFile mime(CFileTypeRegistrar::MimePackagePath());
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QByteArray types = mime.readAll();
    EXPECT_TRUE(types.contains("<glob pattern=\"*.pmv\"/>"));
    EXPECT_TRUE(types.contains("<mime-type type=\"application/x-ggf\">"));
    EXPECT_TRUE(types.contains("<glob pattern=\"*.ggf\"/>"));
    QFile desktop(CFileTypeRegistrar::DesktopEntryPath());
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QByteArray entry = desktop.readAll();
    // The program's path is quoted so that blanks in it do not split the command, and %f is the
    // desktop entry's place for one file name. The path expected here is that of the test program,
    // as it is the running application.
    EXPECT_TRUE(
        entry.contains("Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\" %f"));
    // The entry is tied to the files by the type names, so these must agree with the names
    // declared in the MIME package.
    EXPECT_TRUE(entry.contains("MimeType=application/x-pelmora;application/x-ggf;"));
    EXPECT_TRUE(QFile::exists(CFileTypeRegistrar::IconPath()));
}

// One row of the table below: the values put into the document, the arguments passed beside it,
// and the text expected. m_szName becomes part of the test's name, so it must be unique and made
// of letters and digits.
struct StatusCase {
    const char* m_szName;
    int m_nState, m_nTurn, m_bGameOver, m_nBlack, m_nWhite;
    int m_nWinner, m_nAdvantage, m_nProgress;
    bool m_bSearching;
    const char* m_szPane0;
};

class StatusTextTest : public ::testing::TestWithParam<StatusCase> {};

// StatePane() works from the document and its arguments, so no window is needed. The disc counts
// are written straight into the fields while the board stays at the starting position, which shows
// that the result text is made from the fields: 40 - 24 gives a win by 16.
TEST_P(StatusTextTest, StatePane) {
    const StatusCase& c = GetParam();
    CPelmoraDoc doc;
    doc.ResetGame();
    doc.m_nState = c.m_nState;
    doc.m_nTurn = c.m_nTurn;
    doc.m_bGameOver = c.m_bGameOver;
    doc.m_nBlack = c.m_nBlack;
    doc.m_nWhite = c.m_nWhite;
    // Shows up in the one row where white thinks, as Lv3.
    doc.m_nWhiteLevel = 3;
    EXPECT_EQ(
        CStatusText::StatePane(doc, c.m_nWinner, c.m_nAdvantage, c.m_nProgress, c.m_bSearching),
        c.m_szPane0);
}

// A proven winner comes before the advantage: winner 1 with advantage 2 shows black's certain win.
// An advantage outside the known values, such as 7, leaves the brackets out. An ended game without
// the game-over flag names no winner, even at 32 to 20. Progress is padded to three places.
INSTANTIATE_TEST_SUITE_P(
    Panes, StatusTextTest,
    ::testing::Values(
        StatusCase{"BlackToMoveEven", STATE_INPUT, BLACK, 0, 2, 2, 0, 0, 0, false,
                   "●の入力待ち (互角)"},
        StatusCase{"WhiteToMoveBlackWins", STATE_INPUT, WHITE, 0, 2, 2, 1, 2, 0, false,
                   "○の入力待ち (●必勝)"},
        StatusCase{"UnknownAdvantage", STATE_INPUT, BLACK, 0, 2, 2, 0, 7, 0, false, "●の入力待ち"},
        StatusCase{"WhiteThinksHalfWay", STATE_THINK, WHITE, 0, 2, 2, 0, 1, 50, false,
                   "○思考中(Lv3)  50%  (●優勢)"},
        StatusCase{"BlackWon", STATE_END, BLACK, 1, 40, 24, 0, 0, 0, false, "●の16石勝ち!"},
        StatusCase{"WhiteWon", STATE_END, BLACK, 1, 20, 44, 0, 0, 0, false, "○の24石勝ち!"},
        StatusCase{"Draw", STATE_END, BLACK, 1, 32, 32, 0, 0, 0, false, "引き分け"},
        StatusCase{"Abandoned", STATE_END, BLACK, 0, 32, 20, 0, 0, 0, false, "ゲーム終了"},
        StatusCase{"Stopped", STATE_STOP, BLACK, 0, 2, 2, 0, 0, 0, false,
                   "停止中 再開を選択してください"},
        StatusCase{"StoppedAnalysing", STATE_STOP, BLACK, 0, 2, 2, 0, 0, 7, true,
                   "停止中 (解析中   7%)"}),
    [](const auto& info) { return std::string(info.param.m_szName); });

// After a solve the stopped game names its result until the next command;
// a running analysis still shows its progress.
TEST(StatusTextSolvedTest, StoppedGameShowsTheSolveResult) {
    // The three calls fix the order of choice for a stopped game: a running analysis comes first,
    // then the solve's text, and the hint to resume last. An empty text counts as no result.
    CPelmoraDoc doc;
    doc.ResetGame();
    doc.m_nState = STATE_STOP;
    const std::string solved = "完全読み 最善手:c3 ●+32";
    EXPECT_EQ(CStatusText::StatePane(doc, 1, 1, 100, false, solved), solved);
    EXPECT_EQ(CStatusText::StatePane(doc, 0, 0, 5, true, solved), "停止中 (解析中   5%)");
    EXPECT_EQ(CStatusText::StatePane(doc, 0, 0, 0, false, ""), "停止中 再開を選択してください");
}

// Clock times are cut to whole seconds, not rounded: 125.9 is 2:05. Minutes do not turn into
// hours, so 3600.2 is 60:00.
TEST(StatusTextMoveAndClockTest, MoveNumberCountsAndClocks) {
    CPelmoraDoc doc;
    doc.ResetGame();
    EXPECT_EQ(CStatusText::MovePane(doc), "1手 ●02 ○02");
    EXPECT_EQ(CStatusText::ClockPane(doc), "●:0:00 ○:0:00");
    doc.m_dBlackTime = 125.9;
    doc.m_dWhiteTime = 3600.2;
    EXPECT_EQ(CStatusText::ClockPane(doc), "●:2:05 ○:60:00");
    // Against level 11 (on either side, or both) the clocks count down its
    // fifteen minutes, and stop at zero; a level-11 side played by a person
    // is no clock game.
    struct Case {
        // The time left is worked out before it is cut to whole seconds: 900 - 125.9 = 774.1 gives
        // 12:54, where cutting first would give 12:55. White has used 3600.2 seconds, more than
        // its 900, and stays at 0:00.
        int mode, blackLevel, whiteLevel;
        const char* text;
    } cases[] = {
        {MODE_YOU_BLACK, 5, 11, "●:12:54 ○:0:00"}, {MODE_YOU_WHITE, 11, 5, "●:12:54 ○:0:00"},
        {MODE_COMPUTERS, 3, 11, "●:12:54 ○:0:00"}, {MODE_YOU_BLACK, 11, 5, "●:2:05 ○:60:00"},
        {MODE_HUMANS, 11, 11, "●:2:05 ○:60:00"},
    };
    // The same document serves all the cases; only the mode and the levels change, and the times
    // set above stay.
    for (const Case& c : cases) {
        doc.m_nMode = c.mode;
        doc.m_nBlackLevel = c.blackLevel;
        doc.m_nWhiteLevel = c.whiteLevel;
        EXPECT_EQ(CStatusText::ClockPane(doc), c.text) << c.mode << " " << c.blackLevel;
    }
    // With no time used both clocks show the full fifteen minutes, though white alone is at level
    // 11.
    doc.m_dBlackTime = doc.m_dWhiteTime = 0;
    doc.m_nMode = MODE_YOU_BLACK;
    doc.m_nWhiteLevel = 11;
    EXPECT_EQ(CStatusText::ClockPane(doc), "●:15:00 ○:15:00");
    // Once the game is over the move number gives way to blanks, and the counts come from m_nBlack
    // and m_nWhite, which are set here without touching the board.
    doc.m_bGameOver = 1;
    doc.m_nBlack = 40;
    doc.m_nWhite = 24;
    EXPECT_EQ(CStatusText::MovePane(doc), "     ●40 ○24"); // the final position shown
}

// AppendInfo() joins texts without adding a line break, so callers bring their own. A null pointer
// adds nothing, and adding text does not open the window.
TEST(InfoWindowTest, AppendKeepsAllTextAndSetReplacesIt) {
    CInfoWindow window(QStringLiteral("アウトプット"), true);
    window.AppendInfo(" 1手目● ");
    window.AppendInfo(nullptr);
    window.AppendInfo("推奨手:f5\r\n");
    EXPECT_EQ(window.m_strText, " 1手目● 推奨手:f5\r\n");
    EXPECT_FALSE(window.isVisible());
    window.SetInfo("new\r\n");
    EXPECT_EQ(window.m_strText, "new\r\n");
    window.ShowInfo();
    window.SizeInfo();
    // The argument is the height on the screen at which the window is put; its left edge goes to
    // 0.
    window.MoveInfo(40);
    EXPECT_EQ(window.size(), QSize(300, 380));
    EXPECT_EQ(window.pos(), QPoint(0, 40));
    EXPECT_EQ(window.m_bVisible, 1);
}

// The breakdown fits its window: the board-evaluation window grows to its
// text, so no scroll bar is needed.
TEST(InfoWindowTest, BoardEvaluationWindowFitsItsText) {
    // The calls have an order: the text must be in before SizeInfo(), which sizes the window to
    // it, and the window must be shown and laid out before its scroll bars can be judged.
    CInfoWindow window(QStringLiteral("盤面評価値"), false);
    std::string text;
    for (int i = 0; i < 30; i++)
        text += "要素名  : パターン評価値の一行 " + std::to_string(i) + "\r\n";
    window.SetInfo(text);
    window.SizeInfo();
    window.ShowInfo();
    QTest::qWait(20);
    EXPECT_FALSE(window.TextArea()->verticalScrollBar()->isVisible())
        << window.width() << "x" << window.height() << " "
        << window.TextArea()->verticalScrollBar()->maximum();
    EXPECT_FALSE(window.TextArea()->horizontalScrollBar()->isVisible());
}

// One row for PlaceBeside(). The rectangles are given as left, top, width and height in screen
// coordinates.
struct PlaceCase {
    const char* m_szName;
    QRect m_Area;  // the screen's available area
    QRect m_Frame; // the main window
    bool m_bWide;
    QSize m_Preferred;
    QRect m_Expected;
};

class InfoWindowPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// The placing is plain arithmetic on rectangles, so screens of other sizes can be tested without
// having them. Staying inside the area is checked apart from the expected place, so a wrong row in
// the table is caught too.
TEST_P(InfoWindowPlaceTest, BesideTheMainWindowInsideTheScreen) {
    const PlaceCase& c = GetParam();
    const QRect place = CInfoWindow::PlaceBeside(c.m_Preferred, c.m_Frame, c.m_Area, c.m_bWide);
    EXPECT_EQ(place, c.m_Expected);
    EXPECT_TRUE(c.m_Area.contains(place));
}

// In the first row the main window ends at 129 + 510 = 639, which leaves 768 - 639 = 129 of the
// 160 lines wanted. To its right 1024 - 727 = 297 of 300 columns are left. In the row for the left
// side 850 + 430 reaches the edge at 1280, so the place is 850 - 300 = 550. At the bottom of the
// screen the top is the height less the window's own: 800 - 560 = 240.
INSTANTIATE_TEST_SUITE_P(
    Screens, InfoWindowPlaceTest,
    ::testing::Values(
        // 1024 x 768 with the window centred: the output window below it,
        // as high as the room there; the breakdown to its right, as wide.
        PlaceCase{"OutputBelowAt1024", QRect(0, 0, 1024, 768), QRect(297, 129, 430, 510), true,
                  QSize(720, 160), QRect(297, 639, 720, 129)},
        PlaceCase{"BreakdownRightAt1024", QRect(0, 0, 1024, 768), QRect(297, 129, 430, 510), false,
                  QSize(300, 400), QRect(727, 129, 297, 400)},
        // 1280 x 1024: both fit whole.
        PlaceCase{"OutputBelowAt1280", QRect(0, 0, 1280, 1024), QRect(425, 257, 430, 510), true,
                  QSize(720, 160), QRect(425, 767, 720, 160)},
        PlaceCase{"BreakdownRightAt1280", QRect(0, 0, 1280, 1024), QRect(425, 257, 430, 510), false,
                  QSize(300, 400), QRect(855, 257, 300, 400)},
        // The main window at the right edge: the breakdown goes to its left.
        PlaceCase{"BreakdownLeft", QRect(0, 0, 1280, 1024), QRect(850, 100, 430, 510), false,
                  QSize(300, 400), QRect(550, 100, 300, 400)},
        // Above or below it the breakdown would lose its rows: it is not
        // squeezed in there but goes to the bottom of the screen.
        PlaceCase{"BreakdownNotSquashed", QRect(0, 0, 800, 800), QRect(185, 145, 430, 510), false,
                  QSize(300, 560), QRect(0, 240, 300, 560)},
        // A maximised main window leaves no room: the bottom of the screen.
        PlaceCase{"NoRoom", QRect(0, 24, 1024, 744), QRect(0, 24, 1024, 744), true, QSize(720, 160),
                  QRect(0, 608, 720, 160)},
        // A window larger than the screen is cut to it.
        PlaceCase{"TinyScreen", QRect(0, 0, 640, 480), QRect(0, 0, 640, 480), false,
                  QSize(300, 700), QRect(0, 0, 300, 480)}),
    [](const auto& info) { return std::string(info.param.m_szName); });

// Qt's own dialogs and buttons speak Japanese.
TEST(TranslationTest, QtTextsAreJapanese) {
    // The translator must be installed before the button box is made, so that the box looks up its
    // texts through it.
    QTranslator translator;
    ASSERT_TRUE(CPelmoraApp::LoadQtTranslations(translator));
    QCoreApplication::installTranslator(&translator);
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    const QString open = buttons.button(QDialogButtonBox::Open)->text();
    // Taken out before the checks, so that later tests get Qt's untranslated texts. The two
    // strings are copies and stay valid.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(cancel, QStringLiteral("キャンセル"));
    EXPECT_NE(open, QStringLiteral("&Open"));
}

// One version: the about box names the one the record files carry; the
// copyright and the tagline stand on lines of their own.
TEST(AboutDialogTest, VersionIsTheRecordFilesAndLinesStayApart) {
    // The expected version is read from a new document, so no version number has to be kept up to
    // date here.
    CAboutDlg about;
    CPelmoraDoc doc;
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>())
        texts << label->text();
    // The list is searched for a whole label text, so the version line must be a label of its own.
    // On failure the message shows the texts of all labels.
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Pelmora Ver ") + QString::fromStdString(doc.m_strVersion)))
        << texts.join(QLatin1Char('|')).toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("Copyright")) &&
                     text.contains(QStringLiteral("Reversi")));
}

} // namespace

namespace {

// PmMessageBox() does not return until its box is closed, so the answer has to be arranged with
// WhenModal() beforehand. Caption and icon are copied inside the callback, while the box still
// exists.
TEST(QtMessageHandlerTest, BoxHasCaptionIconAndAnswersTheButton) {
    CQtMessageHandler handler;
    IMessageHandler* previous = SetMessageHandler(&handler);
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::RejectRole)
                b->click();
    });
    EXPECT_EQ(PmMessageBox("\"F5\"を読みこみます。", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
    EXPECT_EQ(title, QStringLiteral("Pelmora"));
    EXPECT_EQ(icon, QMessageBox::Question);

    // The icon still holds Question from the first box, so the Warning expected below can only
    // come from this one.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        icon = box->icon();
        box->buttons().first()->click();
    });
    EXPECT_EQ(PmMessageBox("テキストデータはありません。"), IDOK);
    EXPECT_EQ(icon, QMessageBox::Warning); // an OK box warns
    // The handler is a local object, so the previous one must be back in place before it goes out
    // of scope.
    SetMessageHandler(previous);
}

} // namespace
