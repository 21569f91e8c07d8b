// Text records: building one from the game (GetRecordText) and replacing
// the game by one (PasteRecord) - case, passes, the end of the game, and
// text that is not a game, which must leave the game untouched.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"
#include "records/DocumentHost.h"
#include "records/PelmoraDoc.h"

using namespace test_support;

namespace {

bool HasPass(const std::string& record) {
    for (size_t i = 2; i < record.size(); i += 2)
        if (std::isupper(static_cast<unsigned char>(record[i])) ==
            std::isupper(static_cast<unsigned char>(record[i - 2])))
            return true;
    return false;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class TextRecordTest : public ::testing::Test {
  protected:
    CMessageLog m_Log;
    IMessageHandler* m_pPrevious = nullptr;
    CStopCounter m_Host;

    void SetUp() override {
        SetProgramDir(::testing::TempDir());
        m_pPrevious = SetMessageHandler(&m_Log);
    }
    void TearDown() override {
        SetMessageHandler(m_pPrevious);
        SetProgramDir("");
    }

    // A game against the computer, in the middle, with settings away from the defaults.
    void MidGame(CPelmoraDoc& doc) {
        doc.SetHost(&m_Host);
        doc.m_nMode = MODE_YOU_WHITE;
        doc.m_nBlackLevel = 9;
        doc.m_bShowEval = 1;
        doc.ResetGame();
        PlayGame(doc, 21, 14);
    }

    // The first generated game (from seed 1) that satisfies want.
    template <typename Want> std::string FindGame(Want want) {
        for (uint32_t seed = 1; seed < 5000; seed++) {
            CPelmoraDoc doc;
            doc.ResetGame();
            PlayGame(doc, seed);
            if (want(doc))
                return doc.GetRecordText();
        }
        ADD_FAILURE() << "no such game generated";
        return "";
    }
};

TEST_F(TextRecordTest, RecordTextShowsMoverByCase) {
    CPelmoraDoc doc;
    doc.ResetGame();
    EXPECT_EQ(doc.GetRecordText(), "");
    doc.RecordMove(37, BLACK); // f5
    doc.RecordMove(43, WHITE); // d6
    doc.RecordMove(18, BLACK); // c3
    EXPECT_EQ(doc.GetRecordText(), "F5d6C3");
}

TEST_F(TextRecordTest, StoppedGameGivesTheMovesUpToTheShownPosition) {
    CPelmoraDoc doc;
    doc.ResetGame();
    PlayGame(doc, 5, 30);
    std::string full = doc.GetRecordText();
    ASSERT_EQ(full.size(), 60u);
    doc.m_nState = STATE_STOP;
    doc.m_nCurrent = 10;
    doc.m_Board = doc.m_History[10];
    EXPECT_EQ(doc.GetRecordText(), full.substr(0, 20));
}

struct PasteCase {
    const char* text;
    const char* record; // the game read back
    int turn;
};

class TextRecordPasteTest : public TextRecordTest,
                            public ::testing::WithParamInterface<PasteCase> {};

TEST_P(TextRecordPasteTest, ReadsTheGame) {
    CPelmoraDoc doc;
    MidGame(doc);
    const PasteCase& c = GetParam();
    ASSERT_TRUE(doc.PasteRecord(c.text));
    EXPECT_TRUE(m_Log.m_Texts.empty());
    EXPECT_EQ(m_Host.m_nStops, 1);
    EXPECT_EQ(doc.GetRecordText(), c.record);
    EXPECT_EQ(doc.m_nTurn, c.turn);
    int moves = static_cast<int>(std::string(c.record).size() / 2);
    EXPECT_EQ(doc.m_Board.m_nMoveNo, moves + 1);
    EXPECT_EQ(doc.m_nCurrent, moves);
    EXPECT_EQ(doc.m_nLast, moves);
    EXPECT_EQ(doc.m_nMode, MODE_HUMANS);
    EXPECT_EQ(doc.m_nState, STATE_INPUT);
    EXPECT_EQ(doc.m_nBlack, doc.m_Board.m_nBlack);
    EXPECT_EQ(doc.m_nWhite, doc.m_Board.m_nWhite);
    EXPECT_EQ(doc.m_nBlackLevel, 9); // levels and the display stay
    EXPECT_EQ(doc.m_bShowEval, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextRecordPasteTest,
    ::testing::Values(PasteCase{"f5d6c3", "F5d6C3", WHITE}, PasteCase{"F5D6C3", "F5d6C3", WHITE},
                      PasteCase{"F5d6C3", "F5d6C3", WHITE}, PasteCase{"e6", "E6", WHITE},
                      PasteCase{"  f5D6\r\n", "F5d6", BLACK}, PasteCase{"", "", BLACK},
                      PasteCase{"F5 D6", "F5d6", BLACK}, PasteCase{"F5\r\nD6", "F5d6", BLACK},
                      PasteCase{"1. f5 d6 2. c3", "F5d6C3", WHITE}));

TEST_F(TextRecordTest, BadTextLeavesTheGameAndSaysSo) {
    const char* bad[] = {
        "F5F5", // the square is taken
        "F4",   // not a legal move
        "F5D",  // one character left over
        "I1",
        "A9",
        "F0",
        "@5",      // outside A-H / 1-8
        "F5d6c3x", // junk at the end
        "F5ｄ6",   // a double-byte letter
        "\xff\xfe",
        "1. f5 d6 2. f5", // numbered, with a taken square
        "f5 pa d6",       // a pass while a move is there
        "(;GM[Othello]BO[8 ---------------------------*O------O*--------------------------- "
        "*]B[F5];)",              // a GGF game from another position
        "(;GM[Othello]B[F5]W[D6", // a GGF game cut off
    };
    for (const char* text : bad) {
        CPelmoraDoc doc;
        MidGame(doc);
        std::vector<uint8_t> before = doc.SaveToBytes();
        m_Log.m_Texts.clear();
        m_Host.m_nStops = 0;
        EXPECT_FALSE(doc.PasteRecord(text)) << text;
        EXPECT_EQ(doc.SaveToBytes(), before) << text;
        EXPECT_EQ(doc.m_nMode, MODE_YOU_WHITE);
        ASSERT_EQ(m_Log.m_Texts.size(), 1u) << text;
        EXPECT_NE(m_Log.m_Texts[0].find("うまく読みこめませんでした"), std::string::npos);
        if (text[0] != '(') {
            EXPECT_NE(m_Log.m_Texts[0].find("手目"), std::string::npos) << "names the move";
        }
        EXPECT_EQ(m_Host.m_nStops, 0) << "a search must go on when nothing changes";
    }
}

TEST_F(TextRecordTest, PassesAreFoundFromTheRules) {
    std::string record = FindGame([](CPelmoraDoc& d) { return HasPass(d.GetRecordText()); });
    ASSERT_TRUE(HasPass(record)) << record;
    CPelmoraDoc doc;
    EXPECT_TRUE(doc.PasteRecord(Lower(record)));
    EXPECT_EQ(doc.GetRecordText(), record);
}

TEST_F(TextRecordTest, FullBoardEndsTheReadingAndIgnoresTheRest) {
    std::string record = FindGame([](CPelmoraDoc& d) { return d.m_Board.m_nMoveNo == 61; });
    ASSERT_EQ(record.size(), 120u);
    CPelmoraDoc doc;
    EXPECT_TRUE(doc.PasteRecord(record + "A1zz??"));
    EXPECT_EQ(doc.GetRecordText(), record);
    EXPECT_EQ(doc.m_nCurrent, 60);
    EXPECT_EQ(doc.m_nLast, 60);
    EXPECT_EQ(doc.m_History[60].m_nMoveNo, 61);
    EXPECT_EQ(doc.m_nState, STATE_END);
    EXPECT_EQ(doc.m_bGameOver, 1);
    EXPECT_TRUE(m_Log.m_Texts.empty());
}

TEST_F(TextRecordTest, GameOverBeforeTheBoardIsFullEndsTheReading) {
    std::string record = FindGame([](CPelmoraDoc& d) {
        return d.m_Board.m_nMoveNo < 61 && !d.m_Board.HasMove(BLACK) && !d.m_Board.HasMove(WHITE);
    });
    ASSERT_FALSE(record.empty());
    CPelmoraDoc doc;
    EXPECT_TRUE(doc.PasteRecord(record + "H8H8"));
    EXPECT_EQ(doc.GetRecordText(), record);
    // The finished game is shown as finished, and nothing is logged.
    EXPECT_EQ(doc.m_nState, STATE_END);
    EXPECT_EQ(doc.m_bGameOver, 1);
    EXPECT_TRUE(m_Log.m_Texts.empty());
}

} // namespace
