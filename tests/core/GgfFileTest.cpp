// GGF files: a game saved as GGF and opened again is the same game (moves,
// passes, the colour of every move, the players, the clocks); a file of
// several games offers them all and opens the one chosen; games from another
// starting position and damaged files are refused with their message and
// leave the game as it was; the written bytes; a text record file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"
#include "records/GgfFile.h"
#include "records/PelmoraDoc.h"

using namespace test_support;

namespace {

// The usual start in the form of a BO value: the board size, eight rows, then the side to move. An
// asterisk is black and O is white, so black begins.
const char* const kStartBoard =
    "8 -------- -------- -------- ---O*--- ---*O--- -------- -------- -------- *";

// Chooses the game answer (or cancels with -1) and keeps the lines offered.
class CChoosingHost : public IDocumentHost {
  public:
    // An index from 0 into the games offered, although the lines shown to the user count from 1.
    int m_nAnswer = 0;
    int m_nStops = 0;
    // Stays empty until a choice is asked for, which is how a test sees that a file with one game
    // opens without a question.
    std::vector<std::string> m_Offered;
    int ChooseGame(const std::vector<std::string>& games) override {
        m_Offered = games;
        return m_nAnswer;
    }
    void StopEngine() override { m_nStops++; }
};

class GgfFileTest : public ::testing::Test {
  protected:
    std::string m_strDir;
    CMessageLog m_Messages;
    CChoosingHost m_Host;

    void SetUp() override {
        m_strDir = MakeTempDir("pelmora_ggf_");
        ASSERT_FALSE(m_strDir.empty());
        SetProgramDir(m_strDir);
        SetMessageHandler(&m_Messages);
    }
    void TearDown() override {
        // m_Messages is destroyed with the fixture, so it must not remain the handler after the
        // test.
        SetMessageHandler(nullptr);
        SetProgramDir("");
        RemoveTempDir(m_strDir);
    }

    // A game between the user (black) and the computer at level 6 after
    // fifteen moves, the one a bad file must leave alone.
    void StartGameInProgress(CPelmoraDoc& doc) {
        // The host is set so that a test can see whether loading stopped the engine: a refused
        // file must leave the count at 0.
        doc.SetHost(&m_Host);
        doc.m_nMode = MODE_YOU_BLACK;
        doc.m_nWhiteLevel = 6;
        doc.ResetGame();
        PlayTimedGame(doc, 3, 15);
    }
};

bool HasPass(const CPelmoraDoc& doc) {
    // The same mover twice in a row means that the other side passed in between. m_nMoveNo is the
    // number of the next move, so after 18 moves it is 19 and the last pair compared is 17 and 18;
    // the bound keeps k + 1 within the moves played.
    for (int k = 1; k < doc.m_Board.m_nMoveNo - 1; k++)
        if (doc.m_cMover[k] == doc.m_cMover[k + 1])
            return true;
    return false;
}

// Games of the test generator that hold a pass: two played to the end, and
// one cut off just after its first pass, still going on.
std::vector<std::pair<uint32_t, int>> GamesWithPasses() {
    std::vector<std::pair<uint32_t, int>> games;
    // The limit on seeds ends the search even if too few passes turn up; the caller then fails on
    // the count of three.
    for (uint32_t seed = 1; seed < 500 && games.size() < 3; seed++) {
        CPelmoraDoc doc;
        doc.ResetGame();
        PlayGame(doc, seed);
        if (!HasPass(doc))
            continue;
        if (games.size() < 2) {
            games.push_back({seed, 60});
            continue;
        }
        // Replays the same seed from the start with one move more each time and stops at the first
        // length that shows a pass. This relies on a seed giving the same moves again, whatever
        // the limit.
        for (int moves = 1; moves <= 60; moves++) {
            CPelmoraDoc cut;
            cut.ResetGame();
            PlayGame(cut, seed, moves);
            if (HasPass(cut)) {
                games.push_back({seed, moves});
                break;
            }
        }
    }
    return games;
}

// One way of sharing the sides between people and computers. The level of a side played by a
// person does not reach the file, since a name is either a person's or a level.
struct RoundTripCase {
    const char* name;
    int mode, blackLevel, whiteLevel;
    const char *black, *white; // the names written
};

class GgfRoundTripTest : public GgfFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(GgfRoundTripTest, SavedAndOpenedAgainIsTheSameGame) {
    const RoundTripCase& c = GetParam();
    const auto games = GamesWithPasses();
    ASSERT_EQ(games.size(), 3u);
    for (auto [seed, moves] : games) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(moves) + " moves");
        CPelmoraDoc saved;
        saved.m_nMode = c.mode;
        saved.m_nBlackLevel = c.blackLevel;
        saved.m_nWhiteLevel = c.whiteLevel;
        saved.ResetGame();
        PlayTimedGame(saved, seed, moves);
        ASSERT_TRUE(HasPass(saved));
        const std::string path = m_strDir + "game.ggf";
        ASSERT_TRUE(saved.SaveToFile(path));

        const std::string text = ReadBytes(path);
        // The text compared is 13 characters long, so this checks the start of the file and not
        // just its presence somewhere.
        EXPECT_EQ(text.compare(0, 13, "(;GM[Othello]"), 0);
        EXPECT_NE(text.find(std::string("PB[") + c.black + "]PW[" + c.white + "]"),
                  std::string::npos);
        // A pass is written as a move of its own, with PA in place of a square.
        EXPECT_NE(text.find("[PA]"), std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 4), ";)\r\n");

        CPelmoraDoc opened;
        opened.SetHost(&m_Host);
        ASSERT_TRUE(opened.LoadFromFile(path));
        EXPECT_TRUE(m_Host.m_Offered.empty()); // one game: no choice
        EXPECT_EQ(opened.GetRecordText(), saved.GetRecordText());
        // The arrays are compared in full, so the entries past the last move must agree as well.
        EXPECT_EQ(0, std::memcmp(opened.m_cMover, saved.m_cMover, sizeof saved.m_cMover));
        EXPECT_EQ(0, std::memcmp(opened.m_cMoveNo, saved.m_cMoveNo, sizeof saved.m_cMoveNo));
        EXPECT_EQ(opened.m_nMode, c.mode);
        // Only a computer's level can be read back from its name. In the YouBlack case, for
        // example, black's level 1 is not in the file and is not compared.
        if (c.mode == MODE_YOU_WHITE || c.mode == MODE_COMPUTERS) {
            EXPECT_EQ(opened.m_nBlackLevel, c.blackLevel);
        }
        if (c.mode == MODE_YOU_BLACK || c.mode == MODE_COMPUTERS) {
            EXPECT_EQ(opened.m_nWhiteLevel, c.whiteLevel);
        }
        // The file holds the seconds of single moves, while these are running clocks. They agree
        // at each index only if the seconds are added up again for the right colour.
        for (int k = 0; k <= saved.m_nLast; k++) {
            EXPECT_NEAR(opened.m_dBlackTimeAt[k], saved.m_dBlackTimeAt[k], 1e-9) << k;
            EXPECT_NEAR(opened.m_dWhiteTimeAt[k], saved.m_dWhiteTimeAt[k], 1e-9) << k;
        }
        EXPECT_NEAR(opened.m_dBlackTime, saved.m_dBlackTime, 1e-9);
        EXPECT_NEAR(opened.m_dWhiteTime, saved.m_dWhiteTime, 1e-9);

        const bool over = !saved.m_Board.HasMove(BLACK) && !saved.m_Board.HasMove(WHITE);
        EXPECT_EQ(opened.m_bGameOver, over ? 1 : 0);
        char result[16];
        // The result is black's discs minus white's with its sign, so a draw gives RE[+0]. It is
        // expected in the text exactly when neither side can move; a game still going on has no
        // result.
        std::snprintf(result, sizeof result, "RE[%+d]",
                      saved.m_Board.m_nBlack - saved.m_Board.m_nWhite);
        EXPECT_EQ(text.find(result) != std::string::npos, over) << result;
        if (!over) {
            EXPECT_EQ(opened.m_nTurn, saved.m_nTurn);
            // The state after opening depends on who is to move: a person gives STATE_INPUT, a
            // computer STATE_THINK.
            const bool person = c.mode == MODE_HUMANS ||
                                (c.mode == MODE_YOU_BLACK && saved.m_nTurn == BLACK) ||
                                (c.mode == MODE_YOU_WHITE && saved.m_nTurn == WHITE);
            EXPECT_EQ(opened.m_nState, person ? STATE_INPUT : STATE_THINK);
        } else {
            EXPECT_EQ(opened.m_nState, STATE_END);
        }
    }
    EXPECT_TRUE(m_Messages.m_Texts.empty());
}

// The name of each case becomes part of the test name, so it has to be unique and made of letters
// and digits. Level 11 covers a name with two digits.
INSTANTIATE_TEST_SUITE_P(
    Players, GgfRoundTripTest,
    ::testing::Values(RoundTripCase{"YouBlack", MODE_YOU_BLACK, 1, 7, "あなた", "Lv 7"},
                      RoundTripCase{"YouWhite", MODE_YOU_WHITE, 3, 1, "Lv 3", "あなた"},
                      RoundTripCase{"Humans", MODE_HUMANS, 4, 4, "あなた", "あなた"},
                      RoundTripCase{"Computers", MODE_COMPUTERS, 11, 2, "Lv 11", "Lv 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bytes of a short game: header, board, moves with their seconds.
TEST_F(GgfFileTest, WritesTheGameAsGgfText) {
    CPelmoraDoc doc;
    doc.m_nMode = MODE_YOU_BLACK;
    doc.m_nWhiteLevel = 5;
    doc.ResetGame();
    // The clocks are set by hand before each RecordMove, because a move's seconds are taken from
    // them: 1.25 for f5 and 0.50 for d6.
    doc.m_dBlackTime = 1.25;
    doc.RecordMove(ParseSquare("f5"), BLACK);
    doc.m_dWhiteTime = 0.5;
    doc.RecordMove(ParseSquare("d6"), WHITE);
    doc.m_nTurn = BLACK;
    CGgfFile file;
    // The date is passed in as text, so the bytes written do not depend on when the test runs.
    file.m_Games.push_back(doc.GetGgfGame("2026.12.15_15:48:32.UTC"));
    EXPECT_EQ(file.Write(), std::string("(;GM[Othello]PC[Pelmora]DT[2026.12.15_15:48:32.UTC]"
                                        "PB[あなた]PW[Lv 5]TY[8]BO[") +
                                kStartBoard + "]B[F5//1.25]W[D6//0.50];)\r\n");
    EXPECT_EQ(CGgfFile::DateText(0), "1970.01.01_00:00:00.UTC");
}

// Names and values other servers write: code page 932, brackets and
// backslashes inside, moves without a time or with a value.
TEST_F(GgfFileTest, ReadsNamesAndTimesAsWritten) {
    CGgfFile::Game game;
    // A closing bracket would end the value and a backslash begins an escape, so both have to be
    // escaped on writing and restored on reading.
    game.m_strBlack = "a]b\\c";
    game.m_strWhite = "Lv 12"; // no level of ours: a person
    game.m_Moves = {{ParseSquare("f5"), BLACK, 3.0}, {ParseSquare("d6"), WHITE}};
    CGgfFile written;
    written.m_Games = {game};
    CGgfFile read;
    ASSERT_TRUE(read.Read(written.Write()));
    ASSERT_EQ(read.m_Games.size(), 1u);
    EXPECT_EQ(read.m_Games[0].m_strBlack, "a]b\\c");
    ASSERT_EQ(read.m_Games[0].m_Moves.size(), 2u);
    EXPECT_DOUBLE_EQ(read.m_Games[0].m_Moves[0].m_dSeconds, 3.0);
    EXPECT_LT(read.m_Games[0].m_Moves[1].m_dSeconds, 0);

    // The first field after the square is a value and the second the seconds, so f5 took 2.5 and
    // not -1.5. The x after d6 is no number and reads as a missing time, which is kept as a
    // negative number.
    const std::string cp932 = "(;GM[Othello]PB[" + Utf8ToCp932("あなた") + "]PW[Lv 4]BO[" +
                              kStartBoard + "]B[f5/-1.5/2.5]W[d6/+3/x];)";
    ASSERT_TRUE(read.Read(cp932));
    EXPECT_EQ(read.m_Games[0].m_strBlack, "あなた");
    EXPECT_DOUBLE_EQ(read.m_Games[0].m_Moves[0].m_dSeconds, 2.5);
    EXPECT_LT(read.m_Games[0].m_Moves[1].m_dSeconds, 0);

    CPelmoraDoc doc;
    ASSERT_TRUE(doc.LoadGgfGame(read.m_Games[0]));
    // The name must have been decoded from code page 932 to be known as the user's; together with
    // a level for white it gives this mode.
    EXPECT_EQ(doc.m_nMode, MODE_YOU_BLACK);
    EXPECT_EQ(doc.m_nWhiteLevel, 4);
    EXPECT_DOUBLE_EQ(doc.m_dBlackTime, 2.5);
    EXPECT_EQ(doc.m_nState, STATE_INPUT);

    struct Level {
        const char* name;
        int level;
    };
    // Only the exact form counts as a level: Lv, one space, a number without a leading zero, and
    // nothing after it. 0 means that the name is not a computer's.
    for (const Level& l :
         {Level{"Lv 1", 1}, Level{"Lv 11", 11}, Level{"Lv 0", 0}, Level{"Lv 05", 0},
          Level{"Lv5", 0}, Level{"Lv 5 ", 0}, Level{"あなた", 0}})
        EXPECT_EQ(CGgfFile::ComputerLevel(l.name), l.level) << l.name;
}

TEST_F(GgfFileTest, SeveralGamesOfferAChoiceAndOpenTheOneChosen) {
    // The middle rows differ from the usual start: the two colours lie side by side instead of
    // crosswise.
    const std::string odd = "8 -------- -------- -------- ---OO--- ---**--- -------- -------- "
                            "-------- *";
    const std::string text = std::string("(;GM[Othello]PB[Lv 2]PW[あなた]RE[+0]DT[2024.01.02_"
                                         "10:00:00.UTC]BO[") +
                             kStartBoard + "]B[F5]W[F6];)\n(;GM[Othello]PB[x]PW[y]BO[" + odd +
                             "]B[F5];)\n\n(;GM[Othello]PB[p]PW[q]BO[" + kStartBoard +
                             "]B[C4//1]W[C3//2]B[D3//3];)\n";
    const std::string path = m_strDir + "many.ggf";
    WriteBytes(path, text);

    CPelmoraDoc doc;
    StartGameInProgress(doc);
    // The whole document as bytes, so that a change to any saved part of the game shows up after a
    // refusal.
    const std::vector<uint8_t> before = doc.SaveToBytes();

    // Cancelled: nothing changes.
    m_Host.m_nAnswer = -1;
    EXPECT_FALSE(doc.LoadFromFile(path));
    ASSERT_EQ(m_Host.m_Offered.size(), 3u);
    // The line gives the number, the names, the result, the date without its time and the count of
    // moves.
    EXPECT_EQ(m_Host.m_Offered[0], "1. Lv 2 - あなた  +0  2024.01.02  2手");
    // The game that cannot be opened is still listed, marked with the reason, so the answers keep
    // matching the order in the file.
    EXPECT_NE(m_Host.m_Offered[1].find("初期配置から始まらない"), std::string::npos);
    EXPECT_EQ(doc.SaveToBytes(), before);
    EXPECT_TRUE(m_Messages.m_Texts.empty());

    // The game from another position: its reason, nothing changes.
    m_Host.m_nAnswer = 1;
    EXPECT_FALSE(doc.LoadFromFile(path));
    ASSERT_EQ(m_Messages.m_Texts.size(), 1u);
    EXPECT_NE(m_Messages.m_Texts[0].find("初期配置から始まらないGGFの棋譜は読みこめません。"),
              std::string::npos);
    EXPECT_EQ(doc.SaveToBytes(), before);
    // The engine goes on while the file is refused; it is stopped once a game is really opened, as
    // the count of 1 below shows.
    EXPECT_EQ(m_Host.m_nStops, 0);

    m_Host.m_nAnswer = 2;
    ASSERT_TRUE(doc.LoadFromFile(path));
    EXPECT_EQ(doc.GetRecordText(), "C4c3D3");
    EXPECT_EQ(doc.m_nMode, MODE_HUMANS);
    // Black's two moves took 1 and 3 seconds; white's 2 do not count here.
    EXPECT_DOUBLE_EQ(doc.m_dBlackTime, 4.0);
    EXPECT_EQ(m_Host.m_nStops, 1);

    m_Host.m_nAnswer = 0;
    ASSERT_TRUE(doc.LoadFromFile(path));
    EXPECT_EQ(doc.GetRecordText(), "F5f6");
    EXPECT_EQ(doc.m_nMode, MODE_YOU_WHITE);
    EXPECT_EQ(doc.m_nBlackLevel, 2);
    // Two moves are made, so black is to move, and black is the computer at level 2.
    EXPECT_EQ(doc.m_nState, STATE_THINK);
}

TEST_F(GgfFileTest, DamagedFilesAreRefusedAndTheGameStays) {
    const std::string good = std::string("(;GM[Othello]PB[a]PW[b]BO[") + kStartBoard + "]B[F5];)";
    struct Damaged {
        const char* name;
        std::string text;
        const char* message;
    };
    // Each message is matched by a part of its text. Where the form is broken it names the game,
    // counted from 1, and an illegal move is named by its number, square and colour. The binary
    // case gives its length of 5 because a zero byte would otherwise end the string early.
    const Damaged files[] = {
        {"empty", "", "GGFの棋譜がありません。"},
        {"blank", " \r\n", "GGFの棋譜がありません。"},
        {"not ggf", "F5d6", "GGFの棋譜ではありません。"},
        {"cut off", good + "\n(;GM[Othello]PB[a]B[F5]W[",
         "2局目: GGFの棋譜が途中で切れているか、形がくずれています。"},
        {"unclosed value", "(;GM[Othello]PB[a;)", "1局目: GGFの棋譜が途中で"},
        {"junk between games", good + " junk " + good, "1局目のあとに棋譜でない文字があります。"},
        {"illegal move", std::string("(;GM[Othello]BO[") + kStartBoard + "]B[F5]W[F5];)",
         "2手目のF5（白）は置けません。"},
        {"other start", "(;GM[Othello]BO[8 " + std::string(64, '-') + " *];)",
         "初期配置から始まらない"},
        {"binary", std::string("(;\0\xFF[", 5), "1局目: "},
    };
    for (const Damaged& f : files) {
        SCOPED_TRACE(f.name);
        CPelmoraDoc doc;
        StartGameInProgress(doc);
        const std::vector<uint8_t> before = doc.SaveToBytes();
        const std::string path = m_strDir + "bad.ggf";
        WriteBytes(path, f.text);
        // Cleared for each file, so the check below means exactly one message per refusal.
        m_Messages.m_Texts.clear();
        m_Host.m_nStops = 0;
        EXPECT_FALSE(doc.LoadFromFile(path));
        ASSERT_EQ(m_Messages.m_Texts.size(), 1u);
        EXPECT_NE(m_Messages.m_Texts[0].find(f.message), std::string::npos)
            << m_Messages.m_Texts[0];
        EXPECT_EQ(doc.SaveToBytes(), before);
        EXPECT_EQ(m_Host.m_nStops, 0);
    }
    CGgfFile file;
    // Used directly, the reader shows no box: it returns false and leaves the text in m_strError.
    EXPECT_FALSE(file.ReadFile(m_strDir + "missing.ggf"));
    EXPECT_EQ(file.m_strError, m_strDir + "missing.ggfが開けません。");
}

TEST_F(GgfFileTest, ExtensionPicksTheForm) {
    CPelmoraDoc doc;
    doc.ResetGame();
    PlayGame(doc, 7, 12);
    // The extension is recognised in capitals too, and only the last one counts: a.ggf.pmv gets
    // the same bytes as SaveToBytes.
    ASSERT_TRUE(doc.SaveToFile(m_strDir + "a.GGF"));
    EXPECT_EQ(ReadBytes(m_strDir + "a.GGF").compare(0, 4, "(;GM"), 0);
    ASSERT_TRUE(doc.SaveToFile(m_strDir + "a.ggf.pmv"));
    const std::vector<uint8_t> pmv = doc.SaveToBytes();
    EXPECT_EQ(ReadBytes(m_strDir + "a.ggf.pmv"), std::string(pmv.begin(), pmv.end()));

    // A text record file reads as a paste does, in either encoding.
    CPelmoraDoc opened;
    // The byte order mark, the blank and the line end are no part of the moves and have to be
    // skipped.
    WriteBytes(m_strDir + "r.txt", "\xEF\xBB\xBF f5d6c3\r\n");
    ASSERT_TRUE(opened.LoadFromFile(m_strDir + "r.txt"));
    EXPECT_EQ(opened.GetRecordText(), "F5d6C3");
    EXPECT_EQ(opened.m_nMode, MODE_HUMANS);
    const std::vector<uint8_t> before = opened.SaveToBytes();
    WriteBytes(m_strDir + "bad.txt", Utf8ToCp932("f5 ん"));
    EXPECT_FALSE(opened.LoadFromFile(m_strDir + "bad.txt"));
    ASSERT_EQ(m_Messages.m_Texts.size(), 1u);
    // The message quotes the character itself, so the text was decoded from code page 932 before
    // it was refused.
    EXPECT_NE(m_Messages.m_Texts[0].find("「ん」"), std::string::npos) << m_Messages.m_Texts[0];
    EXPECT_EQ(opened.SaveToBytes(), before);
}

} // namespace
