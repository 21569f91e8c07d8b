// Writes the picture of the window after a few moves to the path in
// PELMORA_SCREENSHOT (docs/screenshot.png is made this way); without that
// variable the test only checks that the grab shows the board colours.
#include "GuiTestSupport.h"

#include "engine/RevEngine.h"
#include "platform/ProgramDir.h"
#include "platform/SettingsStore.h"
#include "records/PelmoraDoc.h"
#include "results/ScoreTable.h"
#include "ui/AboutDlg.h"
#include "ui/BoardPainter.h"
#include "ui/DialogConfig.h"
#include "ui/DialogNewGame.h"
#include "ui/DialogScore.h"
#include "ui/InfoWindow.h"
#include "ui/MainFrame.h"
#include "ui/PelmoraApp.h"
#include "ui/PelmoraView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Two tests drive real widgets and judge them by pixels, geometry and state. The first starts the
// application, answers its dialog, plays moves with mouse clicks, then steps back and waits for
// the engine before holding the right button. The second shows four dialogs without the
// application and measures their child widgets. The program directory, message handler and
// application font are shared by the whole process, so the first test sets them before the inner
// block that holds the application and resets them after that block has closed.
TEST(ScreenshotTest, WindowAfterAFewMoves) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetProgramDir(dir.path().toStdString() + "/");
    CRecordingMessageHandler boxes;
    SetMessageHandler(&boxes);
    const QFont previous = QApplication::font();
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSize(9);
    QApplication::setFont(font);
    {
        // Declared ahead of the application, which is given its address, so it is destroyed after
        // it.
        CFakeFileDialogs files;
        CPelmoraApp app(dir.filePath("settings.ini"), &files);
        // Set up before Start, since a modal dialog opened there would hold up the test until
        // something closed it. With humans on both sides, the clicks below supply the moves of
        // both colours.
        WhenModal<CDialogNewGame>([](CDialogNewGame* dialog) {
            dialog->ModeGroup()->button(MODE_HUMANS)->click();
            dialog->accept();
        });
        ASSERT_TRUE(app.Start({}, false));
        CPelmoraView& view = *app.Frame()->View();
        view.SetAnimationEnabled(false);
        for (const char* move : {"f5", "d6", "c3", "d3", "c4", "f4", "f6"}) {
            // Taken from the view's present board rectangle, so the clicks hit the right squares
            // whatever size the window has.
            const CBoardPainter::Cell c =
                CBoardPainter::CellOf(view.GetBoardRect(), ParseSquare(move));
            QTest::mouseClick(&view, Qt::LeftButton, {},
                              QPoint((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2));
        }
        // Seven moves leave the number at 8, so it stands for the move to come. A refused click
        // would leave it lower and spoil the steps that follow.
        ASSERT_EQ(app.Doc()->m_Board.m_nMoveNo, 8);
        QTest::qWait(50);
        const QPixmap shot = app.Frame()->grab();
        const QImage image = shot.toImage();
        // The grab covers the whole frame, so a point of the view must first be turned into frame
        // coordinates.
        const QPoint inView = view.mapTo(app.Frame(), QPoint(5, 5));
        EXPECT_EQ(QColor(image.pixel(inView)), CBoardPainter::kMargin);
        const QByteArray target = qgetenv("PELMORA_SCREENSHOT");
        if (!target.isEmpty()) {
            EXPECT_TRUE(shot.save(QString::fromLocal8Bit(target), "PNG"));
        }

        // Stopped two moves back, with the values of the analysis under the
        // right button.
        app.Frame()->m_pBack->trigger();
        app.Frame()->m_pBack->trigger();
        app.Frame()->m_pShowEval->trigger();
        EXPECT_TRUE(WaitFor([&] { return view.Engine().m_bBusy.load() == 0; }));
        QTest::qWait(50);
        // Press and release are sent separately so that the picture can be taken while the button
        // is held.
        QTest::mousePress(&view, Qt::RightButton, {}, QPoint(5, 5));
        const QByteArray shots = qgetenv("PELMORA_DIALOG_SHOTS");
        if (!shots.isEmpty())
            app.Frame()->grab().save(QString::fromLocal8Bit(shots) + "/stopped.png", "PNG");
        QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_EQ(app.Doc()->m_nState, STATE_STOP);
        // The two text windows; then a wide, low window keeps the board
        // square, in the middle.
        if (!shots.isEmpty()) {
            app.Frame()->m_pBoardInfo->trigger();
            QTest::qWait(50);
            view.m_pBoardInfo->grab().save(QString::fromLocal8Bit(shots) + "/breakdown.png", "PNG");
            app.Frame()->m_pOutput->trigger();
            QTest::qWait(50);
            view.m_pOutput->grab().save(QString::fromLocal8Bit(shots) + "/output.png", "PNG");
            app.Frame()->resize(1000, 420);
            QTest::qWait(50);
            app.Frame()->grab().save(QString::fromLocal8Bit(shots) + "/wide.png", "PNG");
        }
    }
    QApplication::setFont(previous);
    // The handler is a local object, so the global pointer to it must be cleared before the test
    // returns.
    SetMessageHandler(nullptr);
    SetProgramDir("");
}

// With PELMORA_DIALOG_SHOTS set to a directory, writes pictures of the
// dialogs there for a look at their layout; otherwise checks they fit.
TEST(ScreenshotTest, DialogsFitTheirTexts) {
    CScoreTable table;
    CDialogNewGame newGame;
    newGame.m_pScore = &table;
    CMemorySettingsStore settings;
    CDialogConfig config(settings);
    CDialogScore score;
    score.m_pScore = &table;
    CAboutDlg about;
    const QByteArray dir = qgetenv("PELMORA_DIALOG_SHOTS");
    const std::pair<QDialog*, const char*> dialogs[] = {
        {&newGame, "newgame"}, {&config, "config"}, {&score, "score"}, {&about, "about"}};
    for (const auto& [dialog, name] : dialogs) {
        dialog->show();
        QTest::qWait(20);
        // The search is recursive, but a child's geometry is relative to its own parent; only
        // direct children can be compared with the dialog's rectangle.
        for (QWidget* child : dialog->findChildren<QWidget*>())
            if (child->isVisible() && child->parentWidget() == dialog) {
                EXPECT_TRUE(dialog->rect().contains(child->geometry())) << name;
            }
        if (!dir.isEmpty())
            dialog->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png", "PNG");
        dialog->hide();
    }
}
