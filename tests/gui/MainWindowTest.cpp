// The real main window, driven headless: new games in every mode, moves by
// mouse clicks, command states, status texts, the clipboard, record files,
// printing to PDF, the settings dialog and the output windows.
#include "GuiTestSupport.h"

#include "engine/RevEngine.h"
#include "game/EngineDriver.h"
#include "game/GameController.h"
#include "platform/ProgramDir.h"
#include "records/PelmoraDoc.h"
#include "records/PelmoraSettings.h"
#include "study/BookStudy.h"
#include "ui/BoardPainter.h"
#include "ui/DialogConfig.h"
#include "ui/DialogGameChoice.h"
#include "ui/DialogNewGame.h"
#include "ui/DialogStudy.h"
#include "ui/InfoWindow.h"
#include "ui/MainFrame.h"
#include "ui/PelmoraApp.h"
#include "ui/PelmoraView.h"
#include "ui/QtSettingsStore.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the whole program in a temporary directory, with recorded message boxes and fake file
// dialogs, and drives it by clicks, keys and menu actions. A test calls StartGame() first; the
// accessors and helpers below need the window that it creates. With the animation off, which is
// the default, a test can check the document right after a click. With it on, a test waits until
// IsAnimating() is false.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        // The program directory is set before the application is made. QTemporaryDir gives its
        // path without a closing slash, so one is added.
        SetProgramDir(m_Dir.path().toStdString() + "/");
        SetMessageHandler(&m_Boxes);
        // The clipboard is shared by the whole test run. Text left by an earlier test would enable
        // the paste command, which one test expects to be disabled at the start.
        QGuiApplication::clipboard()->clear();
        m_pApp = std::make_unique<CPelmoraApp>(m_Dir.filePath("settings.ini"), &m_Files);
    }
    void TearDown() override {
        // The application goes first, while the message handler and the program directory it was
        // made with are still in place.
        m_pApp.reset();
        SetMessageHandler(nullptr);
        SetProgramDir("");
    }

    // Starts the program; the first new-game dialog is answered with mode.
    bool StartGame(int mode, bool animate = false) {
        // Start() does not return until the dialog is answered, so the answer must be arranged
        // before the call. Index 0 in both boxes is level 1. The mode is captured by value because
        // the callback runs from a timer.
        WhenModal<CDialogNewGame>([mode](CDialogNewGame* dialog) {
            dialog->ModeGroup()->button(mode)->click();
            dialog->BlackLevelBox()->setCurrentIndex(0);
            dialog->WhiteLevelBox()->setCurrentIndex(0);
            dialog->accept();
        });
        const bool started = m_pApp->Start({}, false);
        // When the start was refused, the window is left alone and the caller gets false.
        if (started) {
            View().SetAnimationEnabled(animate);
            Activate();
        }
        return started;
    }

    // Keys reach the shortcuts of the active window only.
    void Activate() {
        Frame().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }

    // These look the objects up again on each call, so they stay right in tests that replace
    // m_pApp by a second application.
    CMainFrame& Frame() { return *m_pApp->Frame(); }
    CPelmoraDoc& Doc() { return *m_pApp->Doc(); }
    CPelmoraView& View() { return *Frame().View(); }
    QString Pane(int i) { return Frame().Pane(i)->text(); }

    // Clicks the middle of the square, numbered 0 to 63. The board's rectangle is asked for each
    // time, as it changes with the window's size.
    void Click(int square) {
        const CBoardPainter::Cell c = CBoardPainter::CellOf(View().GetBoardRect(), square);
        QTest::mouseClick(&View(), Qt::LeftButton, {},
                          QPoint((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2));
    }
    // Takes squares as pairs of characters, so "f5d6" is two clicks; a single character left at
    // the end is dropped. Nothing here checks that a move was accepted.
    void Play(const char* moves) {
        for (const char* m = moves; m[0] && m[1]; m += 2)
            Click(ParseSquare(m));
    }
    // Plays n moves, each the lowest legal square of the side to move.
    void PlayFirstLegal(int n) {
        // The side to move is read from the document for every move, so a pass that leaves the
        // same side to move is followed. With no legal square nothing is clicked. A move must have
        // reached the board before the next search for a square, so the animation has to be off
        // when n is above 1.
        for (int k = 0; k < n; k++)
            for (int s = 0; s < 64; s++)
                if (Doc().m_Board.CanPut(s, Doc().m_nTurn)) {
                    Click(s);
                    break;
                }
    }
    // Replaces the clipboard and leaves the answer to later boxes at IDOK. The command asks before
    // it loads, and the recording handler answers that question at once.
    void Paste(const std::string& text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        m_Boxes.m_nAnswer = IDOK;
        Frame().m_pPaste->trigger();
    }

    // The order of the members matters: the application is declared last and so destroyed first,
    // as it holds a pointer to m_Files and works in m_Dir.
    QTemporaryDir m_Dir;
    CRecordingMessageHandler m_Boxes;
    CFakeFileDialogs m_Files;
    std::unique_ptr<CPelmoraApp> m_pApp;
};

TEST_F(MainWindowTest, WindowIsPelmoraWithThreeStatusPanes) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Pelmora"));
    EXPECT_EQ(Frame().width(), 430);
    EXPECT_EQ(Frame().Pane(1)->width(), 90);
    EXPECT_EQ(Frame().Pane(2)->width(), 100);
    const QRect board = View().GetBoardRect();
    EXPECT_EQ(board.width(), board.height());
    // The board is square, so one direction limits its size. The smaller of the two margins is
    // then exactly 20 and the other may be larger.
    EXPECT_EQ(std::min(board.left(), board.top()), 20);
    EXPECT_EQ(Frame().m_pStop->toolTip(), QStringLiteral("停止"));
    EXPECT_EQ(Frame().m_pStop->statusTip(), QStringLiteral("対局を停止する"));
    EXPECT_FALSE(Frame().m_pResume->icon().isNull());
}

// Turns the whole menu bar into a flat list of strings and compares it with the expected one. An
// empty field shows as two bars in a row: the board evaluation command has neither a shortcut nor
// a prompt, hence its three bars.
TEST_F(MainWindowTest, MenusKeepTheirTextsShortcutsAndPrompts) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    // Menu, then each shown item: its text, its shortcuts, its status-bar
    // prompt and tooltip, "checkable" if it is; "-" a separator.
    const QStringList expected = {
        "ファイル(&F)",
        "対局(&N)\tCtrl+N|Ctrl+N|対局開始|対局開始|",
        "対局者の変更||対局者の変更|対局者の変更|",
        "-",
        "棋譜を開く(&O)...\tCtrl+O|Ctrl+O|棋譜を開く|棋譜を開く|",
        "棋譜の保存\tCtrl+S|Ctrl+S|棋譜の保存|棋譜の保存|",
        "-",
        "印刷(&P)||棋譜を印刷|印刷|",
        "印刷プレビュー(&V)||印刷イメージを表示|印刷プレビュー|",
        "プリンタの設定(&R)...||プリンタ/印刷オプションの変更|印刷設定|",
        "-",
        "終了(&X)||ｱﾌﾟﾘｹｰｼｮﾝを終了|終了|",
        "棋譜(&E)",
        "棋譜をコピー (&C)\tCtrl+C|Ctrl+C, Ctrl+Ins|棋譜をクリップボードに保存|コピー|",
        "棋譜を貼り付け(&P)\tCtrl+V|Ctrl+V, Shift+Ins|棋譜を貼り付け|貼り付け|",
        "操作",
        "再開...\tCtrl+R|Ctrl+R|対局を再開する|再開|",
        "停止...\tCtrl+P|Ctrl+P|対局を停止する|停止|",
        "-",
        "初めに戻る...\tShift+←|Shift+Left|初めに戻る|初めに戻る|",
        "一手戻る...\t←|Left|一手戻る|一手戻る|",
        "一手進む...\t→|Right|一手進む|一手進む|",
        "最後に進む...\tShift+→|Shift+Right|最後に進む|最後に進む|",
        "研究",
        "必勝読み||必勝読み|必勝読み|",
        "完全読み||完全読み|完全読み|",
        "-",
        "評価値表示||右クリックで評価値を表示|評価値表示|checkable",
        "盤面評価|||盤面評価|checkable",
        "アウトプット表示||アウトプットウィンドウを表示|アウトプットウィンドウ表示|checkable",
        "棋譜解析表示||棋譜解析ウィンドウを表示|棋譜解析ウィンドウ表示|checkable",
        "その他",
        "対戦成績||対戦成績を表示します|対戦成績|",
        "置ける場所を常に表示||打てる場所を小さな点で常に表示する|置ける場所を常に表示|checkable",
        "設定||設定画面を開く|設定画面を開く|",
        "ヘルプ(&H)",
        "バージョン情報(&A)...||プログラムの情報、バージョン、著作権を表示|バージョン情報|",
    };
    QStringList shown;
    for (QAction* title : Frame().menuBar()->actions()) {
        shown << title->text();
        for (QAction* a : title->menu()->actions()) {
            // Hidden items are left out, such as the places for recent files, which stay hidden
            // while there is no file to list.
            if (!a->isVisible())
                continue;
            if (a->isSeparator()) {
                shown << "-";
                continue;
            }
            QStringList keys;
            // The portable form gives the same key names whatever the system's language is.
            for (const QKeySequence& key : a->shortcuts())
                keys << key.toString(QKeySequence::PortableText);
            shown << QStringList{a->text(), keys.join(", "), a->statusTip(), a->toolTip(),
                                 a->isCheckable() ? "checkable" : ""}
                         .join('|');
        }
    }
    // Runs to the end of the longer list. value() gives an empty string past the end, so a missing
    // or surplus item is reported as a difference instead of reading out of range.
    for (int i = 0; i < std::max(shown.size(), expected.size()); i++)
        EXPECT_EQ(shown.value(i).toStdString(), expected.value(i).toStdString()) << "item " << i;
}

// StartGame() cannot be used here because it accepts the dialog.
TEST_F(MainWindowTest, CancellingTheFirstNewGameDialogEndsTheProgram) {
    WhenModal<CDialogNewGame>([](CDialogNewGame* dialog) { dialog->reject(); });
    EXPECT_FALSE(m_pApp->Start({}, false));
}

// Both answers are arranged before the start. Each callback waits for a modal dialog of its own
// type, so the one for the new game stays idle while the study dialog is open.
TEST_F(MainWindowTest, BookSwitchOpensTheStudyDialogFirst) {
    bool studied = false;
    WhenModal<CDialogStudy>([&](CDialogStudy* dialog) {
        studied = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("PM"));
        EXPECT_TRUE(dialog->StartButton()->isEnabled());
        EXPECT_FALSE(dialog->StopButton()->isEnabled());
        EXPECT_TRUE(dialog->TestButton()->isEnabled());
        EXPECT_EQ(dialog->TestCountEdit()->text(), QStringLiteral("50"));
        // 1001 is one above the limit: TakeControls() must return false, show the message checked
        // at the end and leave the count at 50. The 7 that follows must be taken.
        dialog->TestCountEdit()->setText(QStringLiteral("1001")); // refused
        EXPECT_FALSE(dialog->TakeControls(dialog->Study()));
        EXPECT_EQ(dialog->Study().m_nTestCount, 50);
        dialog->TestCountEdit()->setText(QStringLiteral("7"));
        EXPECT_TRUE(dialog->TakeControls(dialog->Study()));
        EXPECT_EQ(dialog->Study().m_nTestCount, 7);
        dialog->CloseButton()->click();
    });
    WhenModal<CDialogNewGame>([](CDialogNewGame* dialog) { dialog->accept(); });
    ASSERT_TRUE(m_pApp->Start({"-book"}, false));
    // Without this flag the test would pass even if the study dialog did not open, as its checks
    // sit inside the callback.
    EXPECT_TRUE(studied);
    EXPECT_TRUE(m_Boxes.Saw("1 から 1000 までの整数を入力してください。"));
}

// m_nFirstState is the state expected right after the new-game dialog: input if a person has
// black, thinking if the computer has it.
struct ModeCase {
    const char* m_szName;
    int m_nMode;
    int m_nFirstState;
};

// Adds the parameter to the existing fixture. WithParamInterface brings no second ::testing::Test
// base, which TestWithParam would.
class NewGameModeTest : public MainWindowTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(NewGameModeTest, StartsWithTheRightSideToMove) {
    const ModeCase& c = GetParam();
    ASSERT_TRUE(StartGame(c.m_nMode));
    EXPECT_EQ(Doc().m_nMode, c.m_nMode);
    // With a person on black nothing runs by itself, so the checks can be made at once and the
    // rest of the test does not apply.
    if (c.m_nFirstState == STATE_INPUT) {
        EXPECT_EQ(Doc().m_nTurn, BLACK);
        EXPECT_EQ(Doc().m_nState, STATE_INPUT);
        EXPECT_EQ(Pane(0), QStringLiteral("●の入力待ち (互角)"));
        return;
    }
    // The computer plays black's first move by itself (a book move may
    // already have arrived): the output window has its thinking line.
    EXPECT_EQ(View().m_pOutput->m_strText.rfind(" 1手目●", 0), 0u);
    // The move number is that of the next move and starts at 1, so 2 means black's first move is
    // on the board. With two computers white's answer may have arrived as well, hence >=.
    ASSERT_TRUE(WaitFor([&] { return Doc().m_Board.m_nMoveNo >= 2; }));
    // Against a person the computer stops after its one move and waits for white. Two computers
    // would go on playing, so that game is stopped through the command instead.
    if (c.m_nMode == MODE_YOU_WHITE) {
        EXPECT_EQ(Doc().m_nState, STATE_INPUT);
        EXPECT_EQ(Doc().m_nTurn, WHITE);
        EXPECT_TRUE(Pane(0).startsWith(QStringLiteral("○の入力待ち")));
        EXPECT_NE(View().m_pOutput->m_strText.find("推奨手:"), std::string::npos);
    } else {
        Frame().m_pStop->trigger();
        EXPECT_EQ(Doc().m_nState, STATE_STOP);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, NewGameModeTest,
                         ::testing::Values(ModeCase{"YouBlack", MODE_YOU_BLACK, STATE_INPUT},
                                           ModeCase{"YouWhite", MODE_YOU_WHITE, STATE_THINK},
                                           ModeCase{"Humans", MODE_HUMANS, STATE_INPUT},
                                           ModeCase{"Computers", MODE_COMPUTERS, STATE_THINK}),
                         [](const auto& info) { return std::string(info.param.m_szName); });

TEST_F(MainWindowTest, PersonAgainstComputerGetsAnAnswer) {
    ASSERT_TRUE(StartGame(MODE_YOU_BLACK));
    // The person's move counts at once and takes the number from 1 to 2. The computer's answer
    // comes later through the event loop and makes it 3.
    Click(ParseSquare("f5"));
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 2);
    ASSERT_TRUE(WaitFor([&] { return Doc().m_Board.m_nMoveNo == 3; }));
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);
    EXPECT_EQ(Doc().m_nTurn, BLACK);
}

TEST_F(MainWindowTest, LeftClicksPlayOnlyLegalSquaresInsideTheBoard) {
    ASSERT_TRUE(StartGame(MODE_HUMANS, true));
    Click(ParseSquare("a1")); // not legal
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 1);
    Click(ParseSquare("f5")); // with the animation
    // The move is on the board as soon as it is clicked, though the discs are still turning. The
    // turn and the colours are checked after the animation.
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 2);
    ASSERT_TRUE(WaitFor([&] { return !View().IsAnimating(); }));
    EXPECT_EQ(Doc().m_nTurn, WHITE);
    // Black on f5 encloses the white disc on e5 against the black one on d5, so e5 must have
    // turned.
    EXPECT_EQ(Doc().m_Board.m_cCell[ParseSquare("e5")], BLACK);

    // The right and bottom edges of the board are outside it.
    const QRect r = View().GetBoardRect();
    // Squares run from 0 at the top left to 63 at the bottom right. A point at left + width is
    // already outside and gives -1, while the pixel before it still belongs to the last square.
    EXPECT_EQ(View().SquareAt(QPoint(r.left(), r.top())), 0);
    EXPECT_EQ(View().SquareAt(QPoint(r.left() + r.width(), r.top() + 5)), -1);
    EXPECT_EQ(View().SquareAt(QPoint(r.left() + 5, r.top() + r.height())), -1);
    EXPECT_EQ(View().SquareAt(QPoint(r.left() + r.width() - 1, r.top() + r.height() - 1)), 63);
}

TEST_F(MainWindowTest, RightButtonShowsTheLegalMovesWhileHeld) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    const CBoardPainter::Cell d3 = CBoardPainter::CellOf(View().GetBoardRect(), ParseSquare("d3"));
    const QPoint centre((d3.x0 + d3.x1) / 2, d3.y0 + (d3.y1 - d3.y0) / 2);
    // Takes a new picture on each call, so the colour is the one for the current state of the
    // button. d3 is one of black's legal first moves, and its square is empty.
    auto colourAt = [&]() {
        return QColor(View().grab().toImage().pixel(d3.x0 + (d3.x1 - d3.x0) / 2, centre.y()));
    };
    EXPECT_EQ(colourAt(), CBoardPainter::kBoard);
    // The point lies in the margin outside the board, so the hints must appear wherever the button
    // is pressed in the view.
    QTest::mousePress(&View(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(View().Controller().m_bRightDown, 1);
    EXPECT_EQ(colourAt(), QColor(Qt::black)); // a black hint: black is to move
    QTest::mouseRelease(&View(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(View().Controller().m_bRightDown, 0);
    EXPECT_EQ(colourAt(), CBoardPainter::kBoard);
}

TEST_F(MainWindowTest, FlipAnimationDrawsSevenFramesUnlessTheWindowIsSized) {
    ASSERT_TRUE(StartGame(MODE_HUMANS, true));
    // The slow setting makes the animation last long enough to be observed.
    Doc().m_nRevSpeed = 2;
    Click(ParseSquare("f5"));
    EXPECT_TRUE(View().IsAnimating());
    ASSERT_TRUE(WaitFor([&] { return !View().IsAnimating(); }));
    EXPECT_EQ(View().FramesDrawn(), 7);
    EXPECT_EQ(Pane(0), QStringLiteral("○の入力待ち (互角)"));

    // Sizing the window while the disc turns cuts the animation short: the
    // last frame is drawn at once.
    QTimer::singleShot(10, &Frame(), [this]() { Frame().resize(500, 520); });
    // The timer set just before fires about 10 ms after this click, while the discs are turning.
    Click(ParseSquare("d6"));
    ASSERT_TRUE(WaitFor([&] { return !View().IsAnimating(); }));
    // The frame count runs on from one move to the next: 7 for the first animation and 1 for the
    // one cut short make 8.
    EXPECT_EQ(View().FramesDrawn(), 8);
    // Cutting the animation short must not lose the move.
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 3);
}

TEST_F(MainWindowTest, FlipAnimationHoldsReportsAndClicksUntilItEnds) {
    ASSERT_TRUE(StartGame(MODE_HUMANS, true));
    Doc().m_nRevSpeed = 2;
    // Counts the result lines in the output window by their heading. The search goes on one
    // character after the last find, so it comes to an end, and the text is read anew on each
    // call.
    auto resultLines = [&] {
        const std::string& text = View().m_pOutput->m_strText;
        int n = 0;
        for (size_t at = text.find("推奨手:"); at != std::string::npos;
             at = text.find("推奨手:", at + 1))
            n++;
        return n;
    };
    const int linesBefore = resultLines();
    Click(ParseSquare("f5"));
    ASSERT_TRUE(View().IsAnimating());
    // A report of the current search and the next move's click, while the
    // discs turn: both wait, in their order.
    CRevEngine& engine = View().Engine();
    // Posts a result as the engine would, with the serial number of its present search, so that it
    // counts as a current report. The move in it is c5.
    engine.m_hWnd->PostMessage(WM_ENGINE_RESULT, reinterpret_cast<intptr_t>(&engine),
                               MakeEngineMessage(engine.GetSerial(), ParseSquare("c5")));
    // A posted message needs the event loop to be delivered, so events must run here for the
    // report to arrive during the animation.
    QTest::qWait(20);
    Click(ParseSquare("d6"));
    // The time is spent on purpose: if the report or the click were going to slip through, it
    // would show in the three checks below.
    QTest::qWait(40);
    EXPECT_TRUE(View().IsAnimating());
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 2);
    EXPECT_EQ(resultLines(), linesBefore);

    // The held click is played once the first animation is over and starts an animation of its
    // own, so both conditions are waited for together.
    ASSERT_TRUE(WaitFor([&] { return Doc().m_Board.m_nMoveNo == 3 && !View().IsAnimating(); }));
    EXPECT_EQ(Doc().m_Board.m_cCell[ParseSquare("d6")], WHITE);
    EXPECT_EQ(Doc().m_nTurn, BLACK);
    // Leaves time for a second delivery of the same report. Exactly one line more is expected.
    QTest::qWait(50);
    EXPECT_EQ(resultLines(), linesBefore + 1);
    // Two whole animations of 7 frames: the waiting click did not cut the first one short.
    EXPECT_EQ(View().FramesDrawn(), 14);
}

TEST_F(MainWindowTest, StatusPanesFollowTheGame) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    EXPECT_EQ(Pane(0), QStringLiteral("●の入力待ち (互角)"));
    EXPECT_EQ(Pane(1), QStringLiteral("1手 ●02 ○02"));
    EXPECT_EQ(Pane(2), QStringLiteral("●:0:00 ○:0:00"));
    // The first move puts one black disc down and turns one, which makes 4 to 1; white's answer
    // does the same for white and makes 3 to 3. Two moves played means that move 3 is next.
    Play("f5d6");
    EXPECT_EQ(Pane(0), QStringLiteral("●の入力待ち (互角)"));
    EXPECT_EQ(Pane(1), QStringLiteral("3手 ●03 ○03"));
    // Stepping back stops the game, so the first pane asks to resume while the second one shows
    // the position after the first move.
    Frame().m_pBack->trigger();
    EXPECT_EQ(Pane(0), QStringLiteral("停止中 再開を選択してください"));
    EXPECT_EQ(Pane(1), QStringLiteral("2手 ●04 ○01"));
}

TEST_F(MainWindowTest, PaintingLeavesTheStatusBarAlone) {
    ASSERT_TRUE(StartGame(MODE_HUMANS, true));
    // The spy is made after the start, so it counts just the texts sent by the painting and
    // resizing below.
    QSignalSpy texts(&View(), &CPelmoraView::StatusText);
    View().repaint();
    Frame().resize(520, 560);
    View().repaint();
    EXPECT_EQ(texts.count(), 0);
    // The end of a move's animation brings the panes up to date.
    Click(ParseSquare("f5"));
    ASSERT_TRUE(WaitFor([&] { return !View().IsAnimating(); }));
    EXPECT_EQ(Pane(0), QStringLiteral("○の入力待ち (互角)"));
    EXPECT_EQ(Pane(1), QStringLiteral("2手 ●04 ○01"));
}

TEST_F(MainWindowTest, CommandStatesFollowTheGameState) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    CMainFrame& f = Frame();
    // At the start of a running game there is no move to take back. Resuming, solving and changing
    // the players need a stopped game, which the checks after the key press confirm.
    EXPECT_FALSE(f.m_pBack->isEnabled());
    EXPECT_TRUE(f.m_pStop->isEnabled());
    EXPECT_FALSE(f.m_pResume->isEnabled());
    EXPECT_FALSE(f.m_pExact->isEnabled());
    EXPECT_FALSE(f.m_pChangePlayers->isEnabled());

    Play("f5d6c3");
    EXPECT_TRUE(f.m_pBack->isEnabled());
    EXPECT_TRUE(f.m_pFirst->isEnabled());
    EXPECT_FALSE(f.m_pForward->isEnabled());

    // Keys are sent to the main window so that they pass through the menu's shortcuts.
    QTest::keyClick(&f, Qt::Key_Left); // one move back
    EXPECT_EQ(Doc().m_nState, STATE_STOP);
    // m_nCurrent is the number of moves shown: three were played and one was taken back. The third
    // is kept in the record, so going forward is enabled.
    EXPECT_EQ(Doc().m_nCurrent, 2);
    EXPECT_TRUE(f.m_pForward->isEnabled());
    EXPECT_TRUE(f.m_pLast->isEnabled());
    EXPECT_TRUE(f.m_pResume->isEnabled());
    EXPECT_FALSE(f.m_pStop->isEnabled());
    EXPECT_TRUE(f.m_pExact->isEnabled());
    EXPECT_TRUE(f.m_pWinLoss->isEnabled());
    EXPECT_TRUE(f.m_pChangePlayers->isEnabled());

    QTest::keyClick(&f, Qt::Key_Right, Qt::ShiftModifier); // to the end
    EXPECT_EQ(Doc().m_nCurrent, 3);
    EXPECT_FALSE(f.m_pForward->isEnabled());
    // At position 0 the command for going back must be off again, though the record still has
    // three moves.
    QTest::keyClick(&f, Qt::Key_Left, Qt::ShiftModifier); // to the start
    EXPECT_EQ(Doc().m_nCurrent, 0);
    EXPECT_FALSE(f.m_pBack->isEnabled());

    // Resuming from the first position goes back to input, as both sides are people.
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier); // resume
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);
    QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier); // Ctrl+P stops
    EXPECT_EQ(Doc().m_nState, STATE_STOP);

    EXPECT_FALSE(f.m_pShowEval->isChecked());
    // The check mark and the document's flag must change together. The second trigger puts the
    // check mark back.
    f.m_pShowEval->trigger();
    EXPECT_TRUE(f.m_pShowEval->isChecked());
    EXPECT_EQ(Doc().m_bShowEval, 1);
    f.m_pShowEval->trigger();
    EXPECT_FALSE(f.m_pShowEval->isChecked());
}

TEST_F(MainWindowTest, CopyAndPasteTheTextRecord) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    EXPECT_FALSE(Frame().m_pPaste->isEnabled()); // nothing on the clipboard
    Play("f5d6c3");
    QTest::keyClick(&Frame(), Qt::Key_C, Qt::ControlModifier);
    // The case of the letter tells the colour: black's moves have a capital letter and white's a
    // small one.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("F5d6C3"));
    EXPECT_TRUE(Frame().m_pPaste->isEnabled());

    // A cancelled paste changes nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("f5f6e6f4"));
    // Makes the handler answer the question with Cancel. Three moves were played, so the move
    // number must still be 4 afterwards.
    m_Boxes.m_nAnswer = IDCANCEL;
    Frame().m_pPaste->trigger();
    EXPECT_TRUE(m_Boxes.Saw("\"f5f6e6f4\"を読みこみます。"));
    // The mask leaves the bits for the icon, so the buttons of the box do not matter here.
    EXPECT_EQ(m_Boxes.m_Boxes.back().m_nType & MB_ICON_MASK,
              static_cast<unsigned>(MB_ICONQUESTION));
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 4);

    // The pasted record replaces the game instead of adding to it: four moves give move number 5,
    // and the counts 3 and 5 add up to 8 discs.
    Paste("f5f6e6f4");
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 5);
    EXPECT_EQ(Doc().m_nMode, MODE_HUMANS);
    EXPECT_EQ(Doc().GetRecordText(), "F5f6E6f4");
    EXPECT_EQ(Pane(1), QStringLiteral("5手 ●03 ○05"));
    EXPECT_TRUE(Frame().m_pBack->isEnabled());

    // Shift+Insert pastes too.
    QGuiApplication::clipboard()->setText(QStringLiteral("F5"));
    m_Boxes.m_nAnswer = IDOK;
    QTest::keyClick(&Frame(), Qt::Key_Insert, Qt::ShiftModifier);
    // One move was pasted over a game of four, so the number drops to 2.
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 2);
}

TEST_F(MainWindowTest, SaveAndOpenARecordFile) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    Play("f5d6c3d3");
    // The fake dialogs answer this path for saving and for opening alike, so it also serves the
    // Ctrl+O further down.
    m_Files.m_strPath = m_Dir.filePath("game.pmv").toStdString();
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(m_Dir.filePath("game.pmv")));
    EXPECT_NE(m_Files.m_strFolder,
              QDir::currentPath().toStdString()); // never the working directory

    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("game.pmv - Pelmora"));

    // A pasted game belongs to no file, so the file's name must leave the title. It also makes
    // sure that opening the file really changes the record.
    Paste("e6");
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 2);
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Pelmora"));
    // Marks the field, so that the folder checked below must come from the dialog opened next and
    // not from the saving before.
    m_Files.m_strFolder = "unset";
    QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_Files.m_strFolder, m_Dir.path().toStdString()); // the folder used last
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 5);
    EXPECT_EQ(Doc().GetRecordText(), "F5d6C3d3");
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("game.pmv - Pelmora"));
    EXPECT_EQ(Pane(1), QStringLiteral("5手 ●04 ○04"));

    // Reads the settings file by its keys, to show that the list of recent files has been stored
    // there.
    QSettings ini(m_Dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Recent File List/File1").toString(), m_Dir.filePath("game.pmv"));

    // The file menu lists it; choosing it opens it again.
    ASSERT_TRUE(Frame().m_pRecent[0]->isVisible());
    EXPECT_TRUE(Frame().m_pRecent[0]->text().endsWith(QStringLiteral("game.pmv")));
    // The same file was saved and then opened, and still takes a single place in the list.
    EXPECT_FALSE(Frame().m_pRecent[1]->isVisible());
    // Loads another game first, otherwise choosing the recent file would have nothing to change.
    Paste("e6");
    Frame().m_pRecent[0]->trigger();
    EXPECT_EQ(Doc().GetRecordText(), "F5d6C3d3");
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_Files.m_strFolder, m_Dir.path().toStdString());
}

// GGF files through the window: the filters offer them, saving by the
// extension writes GGF, and a file of several games asks which one to open.
TEST_F(MainWindowTest, GgfFilesSaveAndOfferTheChoiceOfAGame) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    m_Boxes.m_Boxes.clear(); // the engine's complaints about its missing data files
    Play("f5d6c3d3");
    m_Files.m_strPath = m_Dir.filePath("one.ggf").toStdString();
    Frame().m_pSave->trigger();
    EXPECT_EQ(m_Files.m_strFilter.rfind("Pelmoraﾌｧｲﾙ(*.pmv)", 0), 0u); // still the default
    EXPECT_NE(m_Files.m_strFilter.find("(*.ggf)"), std::string::npos);
    QFile saved(m_Dir.filePath("one.ggf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray game = saved.readAll();
    EXPECT_TRUE(game.startsWith("(;GM[Othello]"));

    // The saved game and a second one after it.
    const QString many = m_Dir.filePath("many.ggf");
    QFile file(many);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Builds a second game out of the saved one: its header up to black's first move, followed by
    // two moves of its own. Both games therefore have the same players and differ in their moves.
    file.write(game + game.left(game.indexOf("B[F5")) + "B[C4]W[C3];)\r\n");
    file.close();
    m_Files.m_strPath = many.toStdString();
    Paste("e6");

    // The texts are copied out while the dialog is open, as its list cannot be relied on after
    // reject().
    std::vector<QString> offered;
    WhenModal<CDialogGameChoice>([&](CDialogGameChoice* dialog) {
        for (int i = 0; i < dialog->List()->count(); i++)
            offered.push_back(dialog->List()->item(i)->text());
        dialog->reject();
    });
    QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
    for (const char* pattern : {"(*.pmv *.ggf *.txt)", "(*.ggf)", "(*.txt)"})
        EXPECT_NE(m_Files.m_strFilter.find(pattern), std::string::npos) << pattern;
    // Fatal, because the next lines read both entries by index.
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_TRUE(offered[0].startsWith(QStringLiteral("1. あなた - あなた")))
        << offered[0].toStdString();
    EXPECT_TRUE(offered[1].endsWith(QStringLiteral("2手"))) << offered[1].toStdString();
    EXPECT_EQ(Doc().GetRecordText(), "E6"); // cancelled: the game stays

    WhenModal<CDialogGameChoice>([](CDialogGameChoice* dialog) {
        // Rows count from 0, so row 1 is the second game.
        dialog->List()->setCurrentRow(1);
        dialog->accept();
    });
    Frame().m_pOpen->trigger();
    EXPECT_EQ(Doc().GetRecordText(), "C4c3");
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("many.ggf - Pelmora"));
    EXPECT_EQ(Pane(1), QStringLiteral("3手 ●03 ○03"));

    // Accepted without choosing a row: the first game must already be selected.
    WhenModal<CDialogGameChoice>([](CDialogGameChoice* dialog) { dialog->accept(); });
    Frame().m_pOpen->trigger();
    EXPECT_EQ(Doc().GetRecordText(), "F5d6C3d3");
    // The list was cleared after the start and one paste has been made since, so any further box
    // would be a complaint about the files.
    ASSERT_EQ(m_Boxes.m_Boxes.size(), 1u); // the paste's question, no complaint
    EXPECT_TRUE(m_Boxes.Saw("\"e6\"を読みこみます。"));
}

// Typing a square: the column letter marks the column, the row digit plays
// the square as a click would; an illegal square, Escape and a second
// letter clear or restart it; the menu's keys still do their commands.
TEST_F(MainWindowTest, TypedSquaresPlayAsClicksDo) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    QWidget* view = &View();
    EXPECT_TRUE(view->hasFocus());
    // The mark is looked for on f3, which is not the square typed below. This shows that the
    // letter marks squares of its column before a row is known.
    const CBoardPainter::Cell f3 = CBoardPainter::CellOf(View().GetBoardRect(), ParseSquare("f3"));
    const QPoint onFrame(f3.x0 + 2, (f3.y0 + f3.y1) / 2);
    // Compared for equality, so it must be the very colour the view draws with, and the point must
    // lie on the frame, 2 pixels in from the square's left edge.
    const QColor mark(255, 230, 80);
    EXPECT_NE(view->grab().toImage().pixelColor(onFrame), mark);

    QTest::keyClick(view, Qt::Key_F);
    // Columns count from 0, so f is 5. The value -1 means that no column is waiting for its digit.
    EXPECT_EQ(View().TypedColumn(), 5);
    EXPECT_EQ(view->grab().toImage().pixelColor(onFrame), mark);
    QTest::keyClick(view, Qt::Key_5);
    EXPECT_EQ(View().TypedColumn(), -1);
    EXPECT_EQ(Doc().GetRecordText(), "F5");
    EXPECT_NE(view->grab().toImage().pixelColor(onFrame), mark);

    struct Typed {
        const char* name;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
        const char* record;
    };
    // The cases build on each other: each record starts from the one before, so their order
    // matters. The digit 3 after Escape must not play c3, which is a legal move there, as the
    // fifth case shows. In that fifth case the c replaces the h.
    const Typed cases[] = {
        {"capital letter", {{Qt::Key_D, Qt::ShiftModifier}, {Qt::Key_6, {}}}, "F5d6"},
        {"illegal square", {{Qt::Key_A, {}}, {Qt::Key_1, {}}}, "F5d6"},
        {"Escape", {{Qt::Key_C, {}}, {Qt::Key_Escape, {}}, {Qt::Key_3, {}}}, "F5d6"},
        {"digit alone", {{Qt::Key_3, {}}}, "F5d6"},
        {"second letter", {{Qt::Key_H, {}}, {Qt::Key_C, {}}, {Qt::Key_3, {}}}, "F5d6C3"},
        {"keypad digit", {{Qt::Key_D, {}}, {Qt::Key_3, Qt::KeypadModifier}}, "F5d6C3d3"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [key, modifiers] : c.keys)
            QTest::keyClick(view, static_cast<Qt::Key>(key), modifiers);
        EXPECT_EQ(Doc().GetRecordText(), c.record);
        // Whether the square was played, refused or cleared, no column may stay marked.
        EXPECT_EQ(View().TypedColumn(), -1);
    }
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);

    // A letter does not take the keys of the commands.
    QTest::keyClick(view, Qt::Key_E);
    // With a column waiting, Ctrl+C must still copy the record and not count as the letter c.
    QTest::keyClick(&Frame(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("F5d6C3d3"));
    QTest::keyClick(&Frame(), Qt::Key_Left);
    EXPECT_EQ(Doc().m_nState, STATE_STOP);
    EXPECT_EQ(Doc().m_nCurrent, 3);
    // Stopped, no square is typed.
    QTest::keyClick(view, Qt::Key_E);
    EXPECT_EQ(View().TypedColumn(), -1);
    // The digit would complete e6 if the letter had been taken. The position must not move.
    QTest::keyClick(view, Qt::Key_6);
    EXPECT_EQ(Doc().m_nCurrent, 3);
}

// A damaged file or bad text must not touch the game the computer is
// thinking in: its search goes on and its move still arrives. A good file
// replaces the game, and the search of the old one never lands on it.
TEST_F(MainWindowTest, BadFileOrTextWhileTheComputerThinksLeavesTheGameGoing) {
    ASSERT_TRUE(StartGame(MODE_YOU_BLACK));
    Click(ParseSquare("f5"));
    // The game must be the person's turn again before it is saved, so the good file holds two
    // moves.
    ASSERT_TRUE(WaitFor([&] { return Doc().m_Board.m_nMoveNo == 3; }));
    const QString good = m_Dir.filePath("good.pmv");
    ASSERT_TRUE(Doc().SaveToFile(good.toStdString()));
    const std::string goodRecord = Doc().GetRecordText();
    const QString junk = m_Dir.filePath("junk.pmv");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a record file");
    file.close();
    // The first square is good and the second is not one, so the text must be refused as a whole.
    // The clipboard keeps it for the loop below.
    QGuiApplication::clipboard()->setText(QStringLiteral("f5zz"));
    m_Boxes.m_nAnswer = IDOK;

    // An action that must fail, and the message it must bring.
    struct BadInput {
        const char* m_szMessage;
        std::function<void()> m_Do;
    };
    const BadInput inputs[] = {
        {"予期しないファイル形式です。",
         [&] {
             m_Files.m_strPath = junk.toStdString();
             Frame().m_pOpen->trigger();
         }},
        {"[f5zz]はうまく読みこめませんでした。", [&] { Frame().m_pPaste->trigger(); }},
    };
    for (const BadInput& input : inputs) {
        SCOPED_TRACE(input.m_szMessage);
        PlayFirstLegal(1); // black moves; the computer thinks for white
        // The number and the record are taken after black's move, as this is the state that the
        // bad input must leave alone.
        const int moveNo = Doc().m_Board.m_nMoveNo;
        const std::string record = Doc().GetRecordText();
        // The case proves something only if the computer is still thinking when the bad input
        // arrives.
        ASSERT_EQ(Doc().m_nState, STATE_THINK);
        // Removes the boxes from the earlier round, so the message found must come from this
        // input.
        m_Boxes.m_Boxes.clear();
        input.m_Do();
        EXPECT_TRUE(m_Boxes.Saw(input.m_szMessage));
        EXPECT_EQ(Doc().GetRecordText(), record);
        EXPECT_EQ(Doc().m_nMode, MODE_YOU_BLACK);
        EXPECT_EQ(Doc().m_nState, STATE_THINK);
        // Exactly one move more: the search that was running when the bad input came has delivered
        // its answer.
        ASSERT_TRUE(WaitFor([&] { return Doc().m_Board.m_nMoveNo == moveNo + 1; }));
        EXPECT_EQ(Doc().m_nState, STATE_INPUT);
        EXPECT_EQ(Doc().m_nTurn, BLACK);
    }

    // Starts a new search, so that the good file arrives while the computer is thinking.
    PlayFirstLegal(1);
    ASSERT_EQ(Doc().m_nState, STATE_THINK);
    m_Files.m_strPath = good.toStdString();
    Frame().m_pOpen->trigger();
    EXPECT_EQ(Doc().GetRecordText(), goodRecord);
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);
    QTest::qWait(500); // time for a move of the abandoned search to arrive
    // The file has two moves, so the number must stay at 3. A move from the old search would make
    // it 4.
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 3);
    EXPECT_EQ(Doc().GetRecordText(), goodRecord);
}

TEST_F(MainWindowTest, CommandLineRecordFileOpensThatGame) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    Play("f5d6c3");
    const QString path = m_Dir.filePath("line.pmv");
    ASSERT_TRUE(Doc().SaveToFile(path.toStdString()));
    // The first application is gone before the second is made, as when the program is started
    // again with the same settings.
    m_pApp.reset();

    m_pApp = std::make_unique<CPelmoraApp>(m_Dir.filePath("settings.ini"), &m_Files);
    // No answer to a new-game dialog is arranged here: with a record file given, the program must
    // start without asking.
    ASSERT_TRUE(m_pApp->Start({path}, false));
    Activate();
    EXPECT_EQ(Doc().GetRecordText(), "F5d6C3");
    EXPECT_EQ(Doc().m_nState, STATE_INPUT);
    EXPECT_TRUE(Frame().isVisible());
}

// Start() must return false by itself after its message. No dialog is answered here, so it must
// not fall back on asking for a new game.
TEST_F(MainWindowTest, DamagedRecordFileOnTheCommandLineEndsTheProgram) {
    const QString path = m_Dir.filePath("junk.pmv");
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a record file");
    junk.close();
    EXPECT_FALSE(m_pApp->Start({path}, false));
    EXPECT_FALSE(m_Boxes.m_Boxes.empty());
}

TEST_F(MainWindowTest, GamePlayedToTheEndShowsTheResult) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    // There are 60 empty squares at the start, so 60 moves are the most a game can have. The state
    // ends the loop earlier when neither side can move.
    for (int k = 0; k < 60 && Doc().m_nState == STATE_INPUT; k++)
        PlayFirstLegal(1);
    ASSERT_EQ(Doc().m_nState, STATE_END);
    const int diff = Doc().m_nBlack - Doc().m_nWhite;
    // The sign of the difference chooses the winner, and the number shown is positive: 20 to 44
    // gives a white win by 24.
    const QString result = diff > 0   ? QStringLiteral("●の%1石勝ち!").arg(diff)
                           : diff < 0 ? QStringLiteral("○の%1石勝ち!").arg(-diff)
                                      : QStringLiteral("引き分け");
    EXPECT_EQ(Pane(0), result);
    // Counts are padded with zeros to two digits, so 7 shows as 07.
    EXPECT_EQ(Pane(1), QStringLiteral("     ●%1 ○%2")
                           .arg(Doc().m_nBlack, 2, 10, QLatin1Char('0'))
                           .arg(Doc().m_nWhite, 2, 10, QLatin1Char('0')));
    ASSERT_FALSE(m_Boxes.m_Boxes.empty());
    const auto& box = m_Boxes.m_Boxes.back();
    EXPECT_EQ(box.m_strCaption, "Pelmora");
    // The box may say more after the result, so only the beginning of its text is compared.
    EXPECT_EQ(box.m_strText.rfind(result.toStdString(), 0), 0u);
    EXPECT_EQ(box.m_nType & MB_ICON_MASK, static_cast<unsigned>(MB_ICONINFORMATION));
    EXPECT_TRUE(Frame().m_pExact->isEnabled());
    EXPECT_TRUE(Frame().m_pChangePlayers->isEnabled());
    EXPECT_FALSE(Frame().m_pStop->isEnabled()); // nothing left to stop
}

// A pasted record of a whole game shows the finished game as opening its
// record file does: the result, no running clock, no judgement left over
// from the game before, nothing to stop, and no line in the results log.
TEST_F(MainWindowTest, PastingAFinishedGameShowsItsResult) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    for (int k = 0; k < 60 && Doc().m_nState == STATE_INPUT; k++)
        PlayFirstLegal(1);
    ASSERT_EQ(Doc().m_nState, STATE_END);
    // The finished game serves as the model: after the paste, the record and both panes must be
    // the same as here.
    const std::string record = Doc().GetRecordText();
    const QString result = Pane(0);
    const QString counts = Pane(1);

    WhenModal<CDialogNewGame>([](CDialogNewGame* dialog) {
        dialog->ModeGroup()->button(MODE_YOU_BLACK)->click();
        // Level 1 for the computer's side.
        dialog->WhiteLevelBox()->setCurrentIndex(0);
        dialog->accept();
    });
    Frame().m_pNew->trigger();
    Play("f5");                        // the computer thinks, its clock runs
    View().Controller().m_nWinner = 2; // a proven win of the game before
    Paste(record);
    EXPECT_EQ(Doc().GetRecordText(), record);
    EXPECT_EQ(Doc().m_nMode, MODE_HUMANS);
    EXPECT_EQ(Doc().m_nState, STATE_END);
    EXPECT_EQ(Pane(0), result);
    EXPECT_EQ(Pane(1), counts);
    // The value 2 put in by hand before the paste must be gone, or the pane could show a judgement
    // from the other game.
    EXPECT_EQ(View().Controller().m_nWinner, 0);
    EXPECT_FALSE(Frame().m_pStop->isEnabled());
    // The clocks are compared with their values after the paste. The wait is longer than a second,
    // so a clock left running would move on.
    const double black = Doc().m_dBlackTime, white = Doc().m_dWhiteTime;
    QTest::qWait(1100); // a tick of the clock timer
    EXPECT_EQ(Doc().m_dBlackTime, black);
    EXPECT_EQ(Doc().m_dWhiteTime, white);
    // SetUp() made m_Dir the program directory, so the log is looked for there.
    EXPECT_FALSE(QFile::exists(m_Dir.filePath("rec.txt")));
}

// The board is square and centred at any window size, and the window does
// not shrink below a size at which the board and the status bar fit.
TEST_F(MainWindowTest, BoardStaysSquareAndCentred) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    // A wide window, a tall one and one that is too small. The last cannot be had, and the checks
    // below must then hold for the smallest size that the window allows.
    for (const QSize size : {QSize(1000, 420), QSize(430, 900), QSize(200, 200)}) {
        Frame().resize(size);
        // The new size reaches the view through the event loop.
        QTest::qWait(20);
        const QRect board = View().GetBoardRect();
        const QRect view = View().rect();
        EXPECT_EQ(board.width(), board.height()) << size.width() << "x" << size.height();
        EXPECT_EQ(board.center(), view.center());
        EXPECT_GE(std::min(board.left(), board.top()), View().m_nMargin);
        EXPECT_GE(board.width(), CPelmoraView::kMinBoard);
        EXPECT_GE(Frame().width(), 400);
        // The disc on d4 is as wide as it is high.
        const QImage image = View().grab().toImage();
        const CBoardPainter::Cell d4 = CBoardPainter::CellOf(board, ParseSquare("d4"));
        const int cx = (d4.x0 + d4.x1) / 2, cy = (d4.y0 + d4.y1) / 2;
        // Counts the white pixels from the middle of the disc in one direction. It starts with the
        // neighbour of the middle and stops at the first pixel of another colour, so it relies on
        // the disc on d4 being pure white and on something not white around it.
        auto extent = [&](int dx, int dy) {
            int n = 0;
            while (QColor(image.pixel(cx + (n + 1) * dx, cy + (n + 1) * dy)) == QColor(Qt::white))
                n++;
            return n;
        };
        // One pixel of difference is allowed for rounding.
        EXPECT_NEAR(extent(1, 0), extent(0, 1), 1);
    }
}

// The legal moves as small dots all the time, when the setting is on: not
// while the computer thinks; the setting is kept.
TEST_F(MainWindowTest, LegalMovesCanBeShownAllTheTime) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    const CBoardPainter::Cell d3 = CBoardPainter::CellOf(View().GetBoardRect(), ParseSquare("d3"));
    // Looks at the middle pixel of d3 in a new picture. Black may play there at the start, so a
    // black pixel is the dot.
    auto dotAtD3 = [&]() {
        return QColor(View().grab().toImage().pixel(
                   d3.x0 + (d3.x1 - d3.x0) / 2, d3.y0 + (d3.y1 - d3.y0) / 2)) == QColor(Qt::black);
    };
    EXPECT_FALSE(Frame().m_pShowMoves->isChecked()); // off by default
    EXPECT_FALSE(dotAtD3());
    // Turning the setting on must show at once and also be written to the settings file, which is
    // read below.
    Frame().m_pShowMoves->trigger();
    EXPECT_TRUE(dotAtD3());
    QSettings ini(m_Dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Settings/ShowMoves").toInt(), 1);
    Doc().m_nState = STATE_THINK; // the computer's turn shows none
    EXPECT_FALSE(dotAtD3());
    // The state goes back to input before the setting is turned off, since in the thinking state
    // the missing dot would prove nothing.
    Doc().m_nState = STATE_INPUT;
    Frame().m_pShowMoves->trigger();
    EXPECT_FALSE(dotAtD3());
}

TEST_F(MainWindowTest, PrintingToPdfGivesOnePageWithADiagramPerMove) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    // Writing to a PDF file needs no real printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_Dir.filePath("start.pdf");
    printer.setOutputFileName(pdf);
    EXPECT_EQ(Frame().PrintTo(&printer), 0); // the start of a game: an empty page

    PlayFirstLegal(16);
    // PrintTo() answers the number of diagrams. Sixteen moves are played, so the next move is
    // number 17.
    ASSERT_EQ(Doc().m_Board.m_nMoveNo, 17);
    Frame().m_pBack->trigger(); // stepped back: the record still counts
    const QString pdf2 = m_Dir.filePath("game.pdf");
    printer.setOutputFileName(pdf2);
    EXPECT_EQ(Frame().PrintTo(&printer), 16);

    QFile file(pdf2);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // A page object is told from the page tree, which is written /Type /Pages, by the character
    // after the word. The four counts cover a line feed, a carriage return, a slash and a blank.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                  bytes.count("/Type /Page/") + bytes.count("/Type /Page "),
              1);
}

TEST_F(MainWindowTest, PrintPreviewShowsOnePage) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    Play("f5d6c3");
    // The value -1 would show that the preview dialog never opened.
    int pages = -1;
    WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        QPrintPreviewWidget* preview = dialog->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        // The preview is laid out while events run, so the count is waited for, with a limit of 3
        // seconds.
        WaitFor([&] { return preview->pageCount() > 0; }, 3000);
        pages = preview->pageCount();
        // Closes the dialog, so that trigger() below can return.
        dialog->reject();
    });
    Frame().m_pPreview->trigger();
    EXPECT_EQ(pages, 1);
}

TEST_F(MainWindowTest, SettingsDialogKeepsItsValues) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    // The defaults of a first run, as the settings file is new. Level 5 shows as index 4 in the
    // dialog.
    EXPECT_EQ(Doc().m_nRevSpeed, 1);
    EXPECT_EQ(Doc().m_nLevelR, 5);
    WhenModal<CDialogConfig>([](CDialogConfig* dialog) {
        EXPECT_FALSE(dialog->SpeedBox()->isEditable());
        EXPECT_FALSE(dialog->LevelBox()->isEditable());
        EXPECT_EQ(dialog->LevelBox()->count(), 11);
        EXPECT_EQ(dialog->LevelBox()->currentIndex(), 4);
        dialog->SpeedBox()->setCurrentIndex(2);  // 遅い
        dialog->LevelBox()->setCurrentIndex(10); // 11
        dialog->accept();
    });
    Frame().m_pSettings->trigger();
    // The speed is stored as the box's index, the level as the index plus 1: choosing index 2 and
    // index 10 gives 2 and 11.
    EXPECT_EQ(Doc().m_nRevSpeed, 2);
    EXPECT_EQ(Doc().m_nLevelR, 11);

    QSettings ini(m_Dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Settings/RevSpeed").toInt(), 2);
    EXPECT_EQ(ini.value("Settings/LevelR").toInt(), 11);
    // The three values not touched in the dialog are written too, with their defaults.
    EXPECT_EQ(ini.value("Settings/BookMode").toInt(), 2);
    EXPECT_EQ(ini.value("Settings/FirstPut").toInt(), 2);
    EXPECT_EQ(ini.value("Settings/NoCut").toInt(), 1);

    // Cancel changes nothing.
    WhenModal<CDialogConfig>([](CDialogConfig* dialog) {
        // A control is changed before the dialog is cancelled, so there is something that must be
        // thrown away.
        dialog->SpeedBox()->setCurrentIndex(0);
        dialog->reject();
    });
    Frame().m_pSettings->trigger();
    EXPECT_EQ(Doc().m_nRevSpeed, 2);
    // Makes this object read the file again, so that a write by the cancelled dialog would be
    // seen.
    ini.sync();
    EXPECT_EQ(ini.value("Settings/RevSpeed").toInt(), 2);

    // The next start of the program reads what was saved.
    m_pApp = std::make_unique<CPelmoraApp>(m_Dir.filePath("settings.ini"), &m_Files);
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    EXPECT_EQ(Doc().m_nRevSpeed, 2);
    EXPECT_EQ(Doc().m_nLevelR, 11);
}

TEST_F(MainWindowTest, OutputWindowsShowHideAndCheckTheirCommands) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    CMainFrame& f = Frame();
    f.m_pOutput->trigger();
    EXPECT_TRUE(View().m_pOutput->isVisible());
    EXPECT_TRUE(f.m_pOutput->isChecked());
    // Inside the screen, and never over the main window's menu bar.
    const QRect area = f.screen()->availableGeometry();
    // The menu bar's position is turned into screen coordinates, because frameGeometry() of a
    // window is given in those.
    const QRect menu(f.menuBar()->mapToGlobal(QPoint(0, 0)), f.menuBar()->size());
    EXPECT_TRUE(area.contains(View().m_pOutput->frameGeometry()))
        << area.x() << "," << area.y() << " " << area.width() << "x" << area.height() << " / "
        << View().m_pOutput->frameGeometry().x() << "," << View().m_pOutput->frameGeometry().y()
        << " " << View().m_pOutput->frameGeometry().width() << "x"
        << View().m_pOutput->frameGeometry().height();
    EXPECT_FALSE(View().m_pOutput->frameGeometry().intersects(menu));
    View().m_pOutput->close(); // the close button only hides it
    // The window object must survive its closing, as the pointer is still used, and the command
    // must lose its check mark without having been triggered.
    EXPECT_FALSE(View().m_pOutput->isVisible());
    EXPECT_FALSE(f.m_pOutput->isChecked());

    f.m_pBoardInfo->trigger();
    EXPECT_TRUE(f.m_pBoardInfo->isChecked());
    EXPECT_TRUE(area.contains(View().m_pBoardInfo->frameGeometry()));
    EXPECT_GE(View().m_pBoardInfo->width(), 300);
    // The window is filled when it opens; this looks for the heading of its first column.
    EXPECT_NE(View().m_pBoardInfo->m_strText.find("要素名"), std::string::npos);
    // The same command hides the window again.
    f.m_pBoardInfo->trigger();
    EXPECT_FALSE(View().m_pBoardInfo->isVisible());
    EXPECT_FALSE(f.m_pBoardInfo->isChecked());
}

TEST_F(MainWindowTest, ChangePlayersKeepsThePosition) {
    ASSERT_TRUE(StartGame(MODE_HUMANS));
    Play("f5d6");
    // The game has to be stopped first, as the command is disabled while it runs.
    Frame().m_pStop->trigger();
    WhenModal<CDialogNewGame>([](CDialogNewGame* dialog) {
        EXPECT_FALSE(dialog->ScoreArea()->isVisible());
        for (QLabel* label : dialog->findChildren<QLabel*>()) // no headings without rows
            EXPECT_FALSE(label->isVisible() && label->text().contains(QStringLiteral("勝")));
        dialog->ModeGroup()->button(MODE_YOU_WHITE)->click();
        // Index 6 is level 7.
        dialog->BlackLevelBox()->setCurrentIndex(6);
        dialog->accept();
    });
    Frame().m_pChangePlayers->trigger();
    EXPECT_EQ(Doc().m_nMode, MODE_YOU_WHITE);
    EXPECT_EQ(Doc().m_nBlackLevel, 7);
    // The two moves played stay on the board. The game also stays stopped, so the computer, which
    // now has black and is to move, does not start until the game is resumed.
    EXPECT_EQ(Doc().m_Board.m_nMoveNo, 3);
    EXPECT_EQ(Doc().m_nState, STATE_STOP);
}

} // namespace
