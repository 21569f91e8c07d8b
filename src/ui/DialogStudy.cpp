/*
 * Joins the study object to a window. The buttons call the study's commands, and the study calls
 * back through the view methods to show its values, switch the controls and fetch the two edits.
 * Engine messages go to the bridge first and reach the study through its signal. The constructor
 * builds the study before the controls and starts it only when the controls exist; closing runs
 * the study's OnClose() before the window goes.
 */
#include "ui/DialogStudy.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "study/BookStudy.h"
#include "training/StatDir.h"
#include "ui/EngineBridge.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString Text(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

CDialogStudy::CDialogStudy(const std::string& logPath, IFileDialogs& files, ISettingsStore& store,
                           QWidget* parent)
    : QDialog(parent), m_pBridge(std::make_unique<CEngineBridge>()), m_Files(files),
      m_Store(store) {
    setWindowTitle(QStringLiteral("PM"));
    // The study gets raw pointers to this view and to the bridge. The bridge is declared before
    // the study in the class, so it is destroyed after it and the pointer stays valid for the
    // study's whole life.
    m_pStudy = std::make_unique<CBookStudy>(this, m_pBridge.get());
    m_pStudy->m_strRecordFile = logPath;
    connect(m_pBridge.get(), &CEngineBridge::EngineMessage, this,
            [this](unsigned message, qintptr wParam, qintptr lParam) {
                m_pStudy->OnEngineMessage(message, wParam, lParam);
            });

    auto* grid = new QGridLayout(this);
    // Adds one row, with the caption in column 0 and an empty value label over columns 1 to 3, and
    // returns the value label for ShowMembers() to fill.
    auto label = [&](const char* text, int row) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, 0);
        auto* value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row, 1, 1, 3);
        return value;
    };
    m_pGame = label("ゲーム数 :", 0);
    m_pTime = label("経過時間 :", 1);
    m_pProgress = new QLabel(this);
    grid->addWidget(m_pProgress, 2, 0, 1, 4);
    m_pHash = label("ハッシュ :", 3);
    m_pBook = label("定石 :", 4);

    grid->addWidget(new QLabel(QStringLiteral("テストの個数"), this), 5, 0);
    m_pTestCount = new QLineEdit(this);
    grid->addWidget(m_pTestCount, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("変更点"), this), 6, 0);
    m_pChange = new QLineEdit(this);
    grid->addWidget(m_pChange, 6, 1, 1, 3);
    m_IdleControls << m_pTestCount << m_pChange;

    m_pStart = AddButton("学習START", 7, 0);
    m_pStop = AddButton("STOP", 7, 1);
    QPushButton* save = AddButton("保存", 7, 2);
    // AddButton() turns autoDefault off for each button, so Enter in an edit presses this one and
    // not a neighbour.
    save->setDefault(true);
    m_pClose = AddButton("閉じる", 7, 3);
    QPushButton* text = AddButton("ﾃｷｽﾄ出力", 8, 0);
    QPushButton* perf = AddButton("PERF登録", 8, 1);
    QPushButton* book = AddButton("BOOK登録", 8, 2);
    m_pTest = AddButton("TEST", 8, 3);
    QPushButton* regFiles = AddButton("回帰分析ﾌｧｲﾙ作成", 9, 0);
    QPushButton* regression = AddButton("回帰分析", 9, 1);
    QPushButton* endTest = AddButton("終盤性能計測", 9, 2);
    QPushButton* midTest = AddButton("中盤性能計測", 9, 3);
    // STOP and TEST are left out of the list because EnableControls() sets them by rules of their
    // own.
    m_IdleControls << m_pStart << save << m_pClose << text << perf << book << regFiles << regression
                   << endTest << midTest;

    // The handlers below refer to the study object itself, not to m_pStudy, so the object must not
    // be replaced while the dialog lives.
    CBookStudy& s = *m_pStudy;
    connect(m_pStart, &QPushButton::clicked, this, [&s]() { s.StartLearning(); });
    connect(m_pStop, &QPushButton::clicked, this, [&s]() { s.StopRun(); });
    connect(save, &QPushButton::clicked, this, [&s]() { s.SaveAll(); });
    connect(m_pClose, &QPushButton::clicked, this, &CDialogStudy::reject);
    connect(text, &QPushButton::clicked, this, [&s]() { s.WriteTextAll(); });
    connect(m_pTest, &QPushButton::clicked, this, [&s]() { s.RunBoardBenchmark(); });
    connect(perf, &QPushButton::clicked, this, [this, &s]() {
        const std::string path = m_Files.GetOpenFileName("PERF登録", "すべてのファイル(*)");
        // An empty path means that no file was chosen, and nothing is registered.
        if (!path.empty())
            s.RegisterPerf(path);
    });
    connect(book, &QPushButton::clicked, this, [this, &s]() {
        const std::string path = m_Files.GetOpenFileName("BOOK登録", "すべてのファイル(*)");
        if (!path.empty())
            s.RegisterBook(path);
    });
    connect(regFiles, &QPushButton::clicked, this, [this, &s]() {
        const std::string path = m_Files.GetOpenFileName("回帰分析ﾌｧｲﾙ作成", "すべてのファイル(*)");
        if (!path.empty())
            if (path.empty())
                return;
        const std::string dir = GetStatDir(m_Store);
        if (!dir.empty())
            s.MakeRegressionFiles(path, dir);
    });
    connect(regression, &QPushButton::clicked, this, [this, &s]() {
        // Read again at each press, so a directory changed in the meantime is used; an empty one
        // starts nothing.
        const std::string dir = GetStatDir(m_Store);
        if (!dir.empty())
            s.RunRegression(dir);
    });
    connect(endTest, &QPushButton::clicked, this,
            [&s]() { s.RunPerformanceTest(CBookStudy::RUN_END_TEST); });
    connect(midTest, &QPushButton::clicked, this,
            [&s]() { s.RunPerformanceTest(CBookStudy::RUN_MID_TEST); });

    // Comes last because the study may now call the view methods, which write to the labels, edits
    // and buttons made above.
    m_pStudy->OnInitDialog();
}

CDialogStudy::~CDialogStudy() {
    // The bridge and the controls still exist here. After reject() this is the second call, so
    // OnClose() has to bear being repeated.
    m_pStudy->OnClose();
}

// Needs the grid to be installed as the dialog's layout already, since the cast is not checked.
QPushButton* CDialogStudy::AddButton(const char* text, int row, int column) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setAutoDefault(false);
    static_cast<QGridLayout*>(layout())->addWidget(button, row, column);
    return button;
}

// Overwrites the two edits as well: text typed there but not yet fetched by TakeControls() is
// replaced by the study's values.
void CDialogStudy::ShowMembers(const CBookStudy& study) {
    m_pGame->setText(Text(study.m_strGame));
    m_pTime->setText(Text(study.m_strTime));
    m_pProgress->setText(Text(study.m_strProgress));
    m_pHash->setText(Text(study.m_strHash));
    m_pBook->setText(Text(study.m_strBook));
    m_pTestCount->setText(QString::number(study.m_nTestCount));
    m_pChange->setText(Text(study.m_strChange));
}

// While a run is on, only STOP and TEST can be pressed; when idle, all but STOP.
void CDialogStudy::EnableControls(bool running) {
    for (QWidget* w : m_IdleControls)
        w->setEnabled(!running);
    m_pStop->setEnabled(running);
    m_pTest->setEnabled(true);
}

// Checks the count before it writes anything, so on false the study keeps both old values. " 50 "
// is accepted; an empty text, "abc", 0 and 1001 are refused, and the focus returns to the edit.
bool CDialogStudy::TakeControls(CBookStudy& study) {
    bool ok = false;
    const int count = m_pTestCount->text().trimmed().toInt(&ok);
    if (!ok || count < 1 || count > 1000) {
        PmMessageBox("1 から 1000 までの整数を入力してください。", MB_OK);
        m_pTestCount->setFocus();
        return false;
    }
    study.m_nTestCount = count;
    study.m_strChange = m_pChange->text().toStdString();
    return true;
}

// The window's own close button also arrives here through QDialog, so returning early keeps the
// window open during a run.
void CDialogStudy::reject() {
    // Only while idle: "閉じる" is disabled during a run, and so is Escape.
    if (m_pStudy->IsRunning())
        return;
    m_pStudy->OnClose();
    QDialog::reject();
}
