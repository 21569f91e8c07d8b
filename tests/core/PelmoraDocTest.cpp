// The game document: construction (settings, study dialog, results log),
// new games through the dialog, ResetGame per mode, recording moves and the
// move line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/ProgramDir.h"
#include "platform/SettingsStore.h"
#include "records/DocumentHost.h"
#include "records/PelmoraDoc.h"

using namespace test_support;

namespace {

// Notes an integer read before the in-memory store answers it, so a test can compare which keys
// were asked for and in what order. Reads of other kinds are inherited and leave no entry.
class CLoggingStore : public CMemorySettingsStore {
  public:
    std::vector<std::string> m_Reads; // "section/key" in the order asked
    int GetInt(const std::string& section, const std::string& key, int defaultValue) override {
        m_Reads.push_back(section + "/" + key);
        return CMemorySettingsStore::GetInt(section, key, defaultValue);
    }
};

// Takes the place of the dialogs and the engine. It notes what the document passes in and answers
// the new game dialog from fields the test sets beforehand.
class CFakeHost : public IDocumentHost {
  public:
    std::vector<std::string> m_StudyLogs;
    int m_nStops = 0;
    // The dialog is cancelled unless a test sets this.
    bool m_bAccept = false;
    int m_nMode = 0, m_nBlack = 0, m_nWhite = 0; // the user's choice
    // -1 is not one of the modes 0 to 3, so an untouched value shows that the dialog was never
    // run.
    int m_nShownMode = -1, m_nShownBlack = -1, m_nShownWhite = -1;

    void OpenStudyDialog(const std::string& logPath) override { m_StudyLogs.push_back(logPath); }
    bool RunNewGameDialog(int& mode, int& blackLevel, int& whiteLevel, CScoreTable&) override {
        // The parameters work both ways: they bring the document's present choice and carry the
        // user's back. They must be noted before the assignments below overwrite them.
        m_nShownMode = mode, m_nShownBlack = blackLevel, m_nShownWhite = whiteLevel;
        if (!m_bAccept)
            return false;
        mode = m_nMode, blackLevel = m_nBlack, whiteLevel = m_nWhite;
        return true;
    }
    void StopEngine() override { m_nStops++; }
};

// Gives a test its own empty program directory and settings store. Documents are built inside the
// test bodies, after SetUp, because the constructor already takes the directory and reads the
// results log.
class PelmoraDocTest : public ::testing::Test {
  protected:
    std::string m_strDir;
    CLoggingStore m_Store;

    void SetUp() override {
        m_strDir = MakeTempDir("pelmora_doc_");
        ASSERT_FALSE(m_strDir.empty());
        SetProgramDir(m_strDir);
    }
    // The user's settings as the program reads them from the store.
    CPelmoraSettings Settings() {
        // Reads through the logging store, so a call also appends to m_Reads.
        CPelmoraSettings settings;
        settings.Read(m_Store);
        return settings;
    }
    void TearDown() override {
        // Replaced before the folder is deleted, so the program directory no longer names a folder
        // that is gone.
        SetProgramDir("");
        RemoveTempDir(m_strDir);
    }
};

TEST_F(PelmoraDocTest, ConstructionSetsTheTableValues) {
    CPelmoraDoc doc;
    EXPECT_EQ(doc.m_strTitle, "Pelmora");
    EXPECT_EQ(doc.m_strVersion, "0.1");
    EXPECT_EQ(doc.m_strDir, m_strDir);
    EXPECT_EQ(doc.m_nCurrent, 0);
    EXPECT_EQ(doc.m_nLast, 0);
    EXPECT_EQ(doc.m_nTurn, 1);
    EXPECT_EQ(doc.m_nBlack, 2);
    EXPECT_EQ(doc.m_nWhite, 2);
    EXPECT_EQ(doc.m_nMode, MODE_YOU_BLACK);
    EXPECT_EQ(doc.m_nBlackLevel, 1);
    EXPECT_EQ(doc.m_nWhiteLevel, 1);
    // One sum checks four flags: a single flag left at 1 makes it differ from 0.
    EXPECT_EQ(doc.m_bBlackRandom + doc.m_bWhiteRandom + doc.m_bShowEval + doc.m_bGameOver, 0);
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(doc.m_cMoveNo[i], 0);
        EXPECT_EQ(doc.m_cMover[i], 0);
        EXPECT_EQ(doc.m_dBlackTimeAt[i], 0.0);
    }
    EXPECT_EQ(doc.GetRecordText(), "");
}

TEST_F(PelmoraDocTest, SettingsAreReadInOrderWithDefaults) {
    {
        CPelmoraDoc doc({}, nullptr, Settings());
        // The whole list is compared, so an extra read fails as well as a changed order. m_Reads
        // is not cleared in this test, so the check has to come before Settings() is called again.
        EXPECT_EQ(m_Store.m_Reads, (std::vector<std::string>{"Settings/LevelR", "Settings/RevSpeed",
                                                             "Settings/NoCut", "Settings/BookMode",
                                                             "Settings/FirstPut"}));
        EXPECT_EQ(doc.m_nLevelR, 5);
        EXPECT_EQ(doc.m_nRevSpeed, 1);
        EXPECT_EQ(doc.m_bNoCut, 1);
        EXPECT_EQ(doc.m_nBookMode, 2);
        EXPECT_EQ(doc.m_nFirstPut, 2);
    }
    // All five values are in range and differ from the defaults 5, 1, 1, 2, 2, so a setting that
    // fell back to its default would show.
    m_Store.WriteInt("Settings", "LevelR", 11);
    m_Store.WriteInt("Settings", "RevSpeed", 2);
    m_Store.WriteInt("Settings", "NoCut", 0);
    m_Store.WriteInt("Settings", "BookMode", 4);
    m_Store.WriteInt("Settings", "FirstPut", 0);
    {
        CPelmoraDoc doc({}, nullptr, Settings());
        EXPECT_EQ(doc.m_nLevelR, 11);
        EXPECT_EQ(doc.m_nRevSpeed, 2);
        EXPECT_EQ(doc.m_bNoCut, 0);
        EXPECT_EQ(doc.m_nBookMode, 4);
        EXPECT_EQ(doc.m_nFirstPut, 0);
    }
    // Values out of range give the defaults.
    m_Store.WriteInt("Settings", "LevelR", 12);
    // These values lie just past the accepted ones: 11 is a valid LevelR and 12 is not, 4 is a
    // valid BookMode and 5 is not.
    m_Store.WriteInt("Settings", "RevSpeed", -1);
    m_Store.WriteInt("Settings", "NoCut", 2);
    m_Store.WriteInt("Settings", "BookMode", 5);
    m_Store.WriteInt("Settings", "FirstPut", 4);
    {
        CPelmoraDoc doc({}, nullptr, Settings());
        EXPECT_EQ(doc.m_nLevelR, 5);
        EXPECT_EQ(doc.m_nRevSpeed, 1);
        EXPECT_EQ(doc.m_bNoCut, 1);
        EXPECT_EQ(doc.m_nBookMode, 2);
        EXPECT_EQ(doc.m_nFirstPut, 2);
    }
}

TEST_F(PelmoraDocTest, StudyDialogOpensOnlyForExactlyBook) {
    struct Case {
        std::vector<std::string> words;
        bool opens;
    } cases[] = {
        {{"-book"}, true},     {{"-BOOK"}, false}, {{"-book", "x"}, false},
        {{"game.pmv"}, false}, {{}, false},        {{"-book "}, false},
    };
    for (const Case& c : cases) {
        CFakeHost host;
        CPelmoraDoc doc(c.words, &host);
        // Stops the case here on a wrong count, since the check below indexes the first entry.
        ASSERT_EQ(host.m_StudyLogs.size(), c.opens ? 1u : 0u) << ::testing::PrintToString(c.words);
        if (c.opens) {
            EXPECT_EQ(host.m_StudyLogs[0], m_strDir + "record.txt");
        }
    }
}

TEST_F(PelmoraDocTest, ResultsLogIsReadFromTheProgramDirectory) {
    // Written before the document exists, because the log is read during construction. Both lines
    // have 3 in their fourth field and are counted at index 2, one as a win and one as a loss.
    WriteBytes(m_strDir + "rec.txt",
               "0.1,2026/1/2 3:4:5,B,3,120,10,F5d6\r\n0.1,2026/1/2 3:9:5,W,3,100,-4,F5d6\r\n");
    CPelmoraDoc doc;
    EXPECT_EQ(doc.m_Results.m_nWin[2], 1);
    EXPECT_EQ(doc.m_Results.m_nLose[2], 1);
}

TEST_F(PelmoraDocTest, ResetGameStartsTheGameForEachMode) {
    // Indexed by mode. Black moves first, so the state after a reset depends on whether black is
    // played by the user or by the program.
    const int stateOf[4] = {STATE_INPUT, STATE_THINK, STATE_INPUT, STATE_THINK};
    for (int mode = 0; mode < 4; mode++) {
        CPelmoraDoc doc;
        doc.m_nMode = mode;
        doc.ResetGame();
        // The played moves, the clock and the game-over flag give the second reset something to
        // clear. On a fresh document the zero checks below would pass even if ResetGame cleared
        // nothing.
        PlayGame(doc, 7, 12);
        doc.m_dBlackTime = 3.5;
        doc.m_bGameOver = 1;
        doc.ResetGame();
        EXPECT_EQ(doc.m_nState, stateOf[mode]) << "mode " << mode;
        EXPECT_EQ(doc.m_nTurn, 1);
        EXPECT_EQ(doc.m_bGameOver, 0);
        EXPECT_EQ(doc.m_nCurrent + doc.m_nLast, 0);
        EXPECT_EQ(doc.m_Board.m_nMoveNo, 1);
        // Index 0 of the history holds the starting position, so the position after move k is at
        // index k, and its m_nMoveNo is the number of the next move, k + 1.
        EXPECT_EQ(doc.m_History[0].m_nMoveNo, 1);
        EXPECT_EQ(std::memcmp(doc.m_History[0].m_cCell, doc.m_Board.m_cCell, 64), 0);
        // Squares count along the rows from a1: 27 is 3 * 8 + 3, d4, and 28 is e4.
        EXPECT_EQ(doc.m_Board.m_cCell[27], WHITE);
        EXPECT_EQ(doc.m_Board.m_cCell[28], BLACK);
        EXPECT_EQ(doc.m_dBlackTime, 0.0);
        for (int i = 0; i < 64; i++) {
            EXPECT_EQ(doc.m_cMoveNo[i], 0);
            EXPECT_EQ(doc.m_cMover[i], 0);
            EXPECT_EQ(doc.m_dBlackTimeAt[i] + doc.m_dWhiteTimeAt[i], 0.0);
        }
        EXPECT_EQ(doc.GetRecordText(), "");
    }
}

TEST_F(PelmoraDocTest, NewGameDialogOkStopsTheEngineAndStartsTheChosenGame) {
    CFakeHost host;
    CPelmoraDoc doc({}, &host);
    doc.m_nMode = MODE_YOU_BLACK;
    doc.ResetGame();
    PlayGame(doc, 3, 9);
    host.m_bAccept = true;
    // Mode and levels all differ from the document's own, so the checks below can tell a copied
    // choice from an old value.
    host.m_nMode = MODE_YOU_WHITE, host.m_nBlack = 7, host.m_nWhite = 4;
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(host.m_nShownMode, MODE_YOU_BLACK);
    EXPECT_EQ(host.m_nShownBlack, 1);
    EXPECT_EQ(host.m_nStops, 1);
    EXPECT_EQ(doc.m_nMode, MODE_YOU_WHITE);
    EXPECT_EQ(doc.m_nBlackLevel, 7);
    EXPECT_EQ(doc.m_nWhiteLevel, 4);
    // The user took white, so the program has the first move.
    EXPECT_EQ(doc.m_nState, STATE_THINK);
    EXPECT_EQ(doc.m_Board.m_nMoveNo, 1);
}

TEST_F(PelmoraDocTest, NewGameDialogCancelKeepsTheGameEnded) {
    CFakeHost host;
    CPelmoraDoc doc({}, &host);
    doc.m_nMode = MODE_HUMANS;
    doc.ResetGame();
    PlayGame(doc, 5, 9);
    doc.m_bGameOver = 1;
    std::string before = doc.GetRecordText();
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_nState, STATE_END);
    EXPECT_EQ(doc.m_bGameOver, 1);
    EXPECT_EQ(doc.m_nMode, MODE_HUMANS);
    EXPECT_EQ(doc.GetRecordText(), before);
    // The engine may be stopped only once the dialog has been accepted.
    EXPECT_EQ(host.m_nStops, 0);

    CPelmoraDoc lone; // no dialog to run: as if cancelled
    EXPECT_FALSE(lone.OnNewDocument());
}

TEST_F(PelmoraDocTest, RecordMoveKeepsHistoryNumbersAndClocks) {
    CPelmoraDoc doc;
    doc.ResetGame();
    // The clocks are set before the call because RecordMove stores their present readings under
    // the new move's number.
    doc.m_dBlackTime = 1.25;
    doc.RecordMove(37, BLACK); // f5
    doc.m_dWhiteTime = 2.5;
    doc.RecordMove(43, WHITE); // d6
    EXPECT_EQ(doc.m_cMoveNo[37], 1);
    EXPECT_EQ(doc.m_cMoveNo[43], 2);
    // m_cMover is indexed by move number, while m_cMoveNo is indexed by square.
    EXPECT_EQ(doc.m_cMover[1], BLACK);
    EXPECT_EQ(doc.m_cMover[2], WHITE);
    EXPECT_EQ(doc.m_nCurrent, 2);
    EXPECT_EQ(doc.m_nLast, 2);
    EXPECT_EQ(doc.m_History[1].m_nMoveNo, 2);
    EXPECT_EQ(doc.m_History[1].m_cCell[37], BLACK);
    EXPECT_EQ(doc.m_History[2].m_cCell[35], WHITE); // d5 turned by d6
    EXPECT_EQ(doc.m_dBlackTimeAt[1], 1.25);
    // White's clock still stood at 0 when move 1 was recorded.
    EXPECT_EQ(doc.m_dWhiteTimeAt[1], 0.0);
    EXPECT_EQ(doc.m_dWhiteTimeAt[2], 2.5);
    EXPECT_EQ(doc.m_nBlack, doc.m_Board.m_nBlack);
    // White starts with 2 discs, loses e5 to f5 and is left with 1, then gains d6 and the turned
    // d5: 3.
    EXPECT_EQ(doc.m_nWhite, 3);
    EXPECT_EQ(doc.m_nTurn, 1); // the caller hands the turn over
    // Room for 60 moves and the 0xFF that ends the list.
    uint8_t line[61];
    doc.GetMoveList(line);
    EXPECT_EQ(line[0], 37);
    EXPECT_EQ(line[1], 43);
    EXPECT_EQ(line[2], 0xFF);
}

TEST_F(PelmoraDocTest, FullGameEndsAtIndexSixty) {
    // The first generated game that fills the board.
    CPelmoraDoc doc;
    uint32_t seed = 1;
    for (;; seed++) {
        doc.ResetGame();
        PlayGame(doc, seed);
        // Four discs are there at the start, so a full board takes 60 moves and the next number is
        // 61. Games in which neither side can move end earlier and are passed over.
        if (doc.m_Board.m_nMoveNo == 61)
            break;
        // Bounds the search: the test fails instead of looping on when no seed fills the board.
        ASSERT_LT(seed, 200u);
    }
    EXPECT_EQ(doc.m_nCurrent, 60);
    EXPECT_EQ(doc.m_nLast, 60);
    EXPECT_EQ(doc.m_History[60].m_nBlack + doc.m_History[60].m_nWhite, 64);
    EXPECT_EQ(std::memcmp(doc.m_History[60].m_cCell, doc.m_Board.m_cCell, 64), 0);
    uint8_t line[61];
    doc.GetMoveList(line);
    // Checks that the list and m_cMoveNo are inverse to each other, with no number missing or used
    // on two squares.
    for (int k = 1; k <= 60; k++) {
        int squares = 0;
        for (int s = 0; s < 64; s++)
            squares += doc.m_cMoveNo[s] == k;
        EXPECT_EQ(squares, 1) << "move " << k;
        EXPECT_EQ(doc.m_cMoveNo[line[k - 1]], k);
    }
    EXPECT_EQ(line[60], 0xFF);
    // Two characters for each of the 60 moves.
    EXPECT_EQ(doc.GetRecordText().size(), 120u);
}

TEST_F(PelmoraDocTest, MoveListEndsAtTheShownPosition) {
    CPelmoraDoc doc;
    doc.ResetGame();
    PlayGame(doc, 11, 30);
    // Stepped back to index 10, as navigation leaves it.
    doc.m_nState = STATE_STOP;
    // Only the shown position steps back. The squares keep the numbers of later moves, so the list
    // has to stop at m_nCurrent.
    doc.m_nCurrent = 10;
    doc.m_Board = doc.m_History[10];
    uint8_t line[61];
    doc.GetMoveList(line);
    for (int k = 1; k <= 10; k++)
        EXPECT_EQ(doc.m_cMoveNo[line[k - 1]], k);
    EXPECT_EQ(line[10], 0xFF);

    // Resuming forgets moves 11 and later: the list stops at the first gap.
    for (int s = 0; s < 64; s++)
        if (doc.m_cMoveNo[s] >= 4)
            doc.m_cMoveNo[s] = 0;
    // m_nCurrent still says 10, but numbers from 4 up are gone, so the list holds moves 1 to 3 and
    // ends at index 3.
    doc.GetMoveList(line);
    EXPECT_EQ(line[3], 0xFF);
}

} // namespace
