// The record file: byte layout, round trips of whole and stopped games,
// rejection of cut, padded and damaged files without touching the game,
// and saving that never damages the old file.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "TestSupport.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"
#include "records/DocumentHost.h"
#include "records/PelmoraDoc.h"
#include "records/RecordFile.h"

using namespace test_support;

namespace {

// The text expected for refused contents, whatever the damage; a file that cannot be opened gives
// a different message with its path.
const std::string kBadFormat = "予期しないファイル形式です。";

// Steps back to history index k as the controller's navigation does.
void StepBackTo(CPelmoraDoc& doc, int k) {
    // Expects a game standing at its newest position. The board's move number is that of the next
    // move, so after 30 moves it is 31 and both indices become 30. The move table is left alone,
    // so squares of moves after k keep their numbers although the board no longer shows them.
    doc.m_nState = STATE_STOP;
    doc.m_nLast = doc.m_nCurrent = doc.m_Board.m_nMoveNo - 1;
    // Stored before the turn is read back below: with k equal to the last index, entry k + 1 is
    // this very one. After 60 moves it is entry 61, still inside the 64 entries.
    doc.m_cMover[doc.m_Board.m_nMoveNo] = static_cast<int8_t>(doc.m_nTurn);
    doc.m_nCurrent = k;
    doc.m_Board = doc.m_History[k];
    doc.m_dBlackTime = doc.m_dBlackTimeAt[k];
    doc.m_dWhiteTime = doc.m_dWhiteTimeAt[k];
    doc.m_nTurn = doc.m_cMover[k + 1];
    doc.m_nBlack = doc.m_Board.m_nBlack;
    doc.m_nWhite = doc.m_Board.m_nWhite;
}

// Reads a little-endian value; the bytes FE FF FF FF give -2. The top byte is made unsigned before
// the shift so that it cannot run into the sign bit of an int. The caller must make sure that four
// bytes exist at the offset.
int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
}

// The counterpart of I32At. Going through uint32_t makes the shifts well defined for negative
// values too. It overwrites four bytes in place and never grows the vector.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Copies the bit pattern instead of converting the number, so NaN and infinity reach the file as
// they are. The lowest byte goes first.
void PutF64(std::vector<uint8_t>& b, size_t at, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; i++)
        b[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Gives each test its own temporary directory, used as the program directory, and a message log in
// place of the message handler. Tests can then check both which files exist and exactly which
// messages were raised, without a box being shown.
class RecordFileTest : public ::testing::Test {
  protected:
    static constexpr size_t kBody = 12; // after "\x07Pelmora" and "\x03" "0.1"
    CMessageLog m_Log;
    // The handler found at SetUp, put back in TearDown while m_Log still exists.
    IMessageHandler* m_pPrevious = nullptr;
    // File names are appended to this directly, so it has to end in a slash.
    std::string m_strDir;

    void SetUp() override {
        m_strDir = MakeTempDir("pelmora_pmv_");
        ASSERT_FALSE(m_strDir.empty());
        SetProgramDir(m_strDir);
        m_pPrevious = SetMessageHandler(&m_Log);
    }
    // Undoes SetUp. The directory gets its write permission back before removal, because a test
    // may have taken it away and the entries could not be deleted without it.
    void TearDown() override {
        SetMessageHandler(m_pPrevious);
        SetProgramDir("");
        ::chmod(m_strDir.c_str(), 0700);
        RemoveTempDir(m_strDir);
    }

    // A game of 30 moves by both colours against the computer, with clocks.
    static void MidGame(CPelmoraDoc& doc) {
        // Many tests count on exactly 30 moves: history 30 is the last position, entry 31 of the
        // mover table holds the next colour, and moves 3, 4, 5 and 30 exist to be damaged. The two
        // levels differ, so a mix-up of their fields would show.
        doc.m_nMode = MODE_YOU_WHITE;
        doc.m_nBlackLevel = 6;
        doc.m_nWhiteLevel = 2;
        doc.m_bBlackRandom = 1;
        doc.ResetGame();
        PlayTimedGame(doc, 42, 30);
    }

    // A file that cannot be opened gives an empty vector, so a comparison with expected bytes
    // fails instead of stopping the test.
    std::vector<uint8_t> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // when this returns.
    void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(RecordFileTest, FileAtTheStartHasTheDocumentedLayout) {
    CPelmoraDoc doc;
    doc.m_nMode = MODE_COMPUTERS;
    doc.m_nBlackLevel = 3;
    doc.m_nWhiteLevel = 11;
    doc.ResetGame();
    std::vector<uint8_t> b = doc.SaveToBytes();
    // Two length bytes, the title, the version and the body. The body is 204 bytes of board, move
    // numbers and movers, then 64 history boards of 76 bytes (4864), then 1096 bytes of indices,
    // clocks and settings.
    ASSERT_EQ(b.size(), 2u + 7 + 3 + 6164);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 12), std::string("\x07Pelmora\x03"
                                                                  "0.1"));
    EXPECT_EQ(I32At(b, kBody + 0), 1); // move number
    EXPECT_EQ(I32At(b, kBody + 4), 2);
    EXPECT_EQ(I32At(b, kBody + 8), 2);
    // Cells run row by row, eight to a row, after the board's three 32-bit numbers: d4 is row 3,
    // column 3, so 3 * 8 + 3 = 27.
    EXPECT_EQ(b[kBody + 12 + 27], WHITE); // d4
    EXPECT_EQ(b[kBody + 12 + 28], BLACK); // e4
    EXPECT_EQ(b[kBody + 12 + 35], BLACK); // d5
    EXPECT_EQ(b[kBody + 12 + 36], WHITE); // e5
    EXPECT_EQ(b[kBody + 12 + 0], 0);
    // A history entry has the same form as the board, 12 bytes of numbers and 64 cells, so entry k
    // begins at 204 + 76 * k.
    EXPECT_EQ(I32At(b, kBody + 204), 1); // history 0: the same start
    EXPECT_EQ(b[kBody + 204 + 12 + 27], WHITE);
    EXPECT_EQ(I32At(b, kBody + 6108), STATE_THINK);
    EXPECT_EQ(I32At(b, kBody + 6116), 1);
    EXPECT_EQ(I32At(b, kBody + 6144), MODE_COMPUTERS);
    EXPECT_EQ(I32At(b, kBody + 6148), 3);
    EXPECT_EQ(I32At(b, kBody + 6152), 11);
}

TEST_F(RecordFileTest, MovesAndClocksLandAtTheirOffsets) {
    CPelmoraDoc doc;
    doc.m_nMode = MODE_HUMANS;
    doc.ResetGame();
    // Set before the move, because RecordMove stores the running clock with the position it
    // creates; the value is looked for at index 1 below.
    doc.m_dBlackTime = 2.5;
    doc.RecordMove(37, BLACK); // f5
    // RecordMove leaves the turn alone, so the caller passes it on.
    doc.m_nTurn = WHITE;
    doc.m_bShowEval = 1;
    std::vector<uint8_t> b = doc.SaveToBytes();
    EXPECT_EQ(I32At(b, kBody), 2);
    EXPECT_EQ(b[kBody + 12 + 37], BLACK);
    EXPECT_EQ(b[kBody + 76 + 37], 1);     // move number of f5
    EXPECT_EQ(b[kBody + 140 + 1], BLACK); // mover of move 1
    EXPECT_EQ(b[kBody + 140 + 0], 0);
    EXPECT_EQ(I32At(b, kBody + 204 + 76), 2);        // history 1
    EXPECT_EQ(b[kBody + 204 + 76 + 12 + 36], BLACK); // e5 turned
    EXPECT_EQ(I32At(b, kBody + 5068), 1);            // current
    EXPECT_EQ(I32At(b, kBody + 5072), 1);            // last
    // 2.5 is 0x4004000000000000 as a double, and the file holds its lowest byte first.
    const uint8_t twoAndAHalf[8] = {0, 0, 0, 0, 0, 0, 0x04, 0x40};
    EXPECT_EQ(std::memcmp(&b[kBody + 5076 + 8], twoAndAHalf, 8), 0); // black time at 1
    EXPECT_EQ(std::memcmp(&b[kBody + 6128], twoAndAHalf, 8), 0);     // black time
    EXPECT_EQ(I32At(b, kBody + 6100), 1);                            // evaluation display
    EXPECT_EQ(I32At(b, kBody + 6104), 0);                            // reserved
    EXPECT_EQ(I32At(b, kBody + 6116), WHITE);
    // f5 adds one black disc and turns e5, so 2 and 2 become 4 and 1.
    EXPECT_EQ(I32At(b, kBody + 6120), 4);
    EXPECT_EQ(I32At(b, kBody + 6124), 1);
}

TEST_F(RecordFileTest, FullGameRoundTripsThroughAFile) {
    CStopCounter host;
    CPelmoraDoc doc;
    doc.m_nMode = MODE_COMPUTERS;
    uint32_t seed = 1;
    // A random game may end before the board is full. Seeds are tried until all 60 moves are made,
    // when the next move number is 61.
    do {
        doc.ResetGame();
        PlayTimedGame(doc, seed++);
    } while (doc.m_Board.m_nMoveNo != 61);
    doc.m_nState = STATE_END;
    doc.m_bGameOver = 1;
    // The played board must carry an empty list here, or the later check that a loaded board has
    // none would prove nothing.
    ASSERT_TRUE(doc.m_Board.m_bEmptyList);
    std::string path = m_strDir + "full.pmv";
    ASSERT_TRUE(doc.SaveToFile(path));

    CPelmoraDoc other({}, &host);
    // Starts as a fresh game, so everything that matches afterwards came from the file.
    other.ResetGame();
    ASSERT_TRUE(other.LoadFromFile(path));
    EXPECT_TRUE(m_Log.m_Texts.empty());
    // A successful load stops the running game exactly once; the tests of refused files expect no
    // stop at all.
    EXPECT_EQ(host.m_nStops, 1);
    EXPECT_EQ(other.SaveToBytes(), doc.SaveToBytes());
    EXPECT_EQ(ReadBytes(path), doc.SaveToBytes());
    EXPECT_EQ(other.m_nCurrent, 60);
    EXPECT_EQ(other.m_nLast, 60);
    EXPECT_EQ(other.m_nState, STATE_END);
    EXPECT_EQ(other.GetRecordText(), doc.GetRecordText());
    // Boards read from a file carry no empty list, and their rules answer as before.
    EXPECT_EQ(other.m_Board.m_bEmptyList, 0);
    EXPECT_EQ(other.m_Board.m_nFound, 0);
    // Index 0 is the start and index 60 the position after the last move. Counting moves for both
    // colours compares the rules working without an empty list to those of the original boards.
    for (int k = 0; k <= 60; k++) {
        EXPECT_EQ(other.m_History[k].m_bEmptyList, 0);
        EXPECT_EQ(other.m_History[k].m_nFound, 0);
        for (int c = BLACK; c <= WHITE; c++)
            EXPECT_EQ(other.m_History[k].CountMoves(c), doc.m_History[k].CountMoves(c)) << k;
    }
}

TEST_F(RecordFileTest, GameReadLateInTheRecordPlaysOnAsTheOriginal) {
    CPelmoraDoc doc;
    doc.m_nMode = MODE_HUMANS;
    uint32_t seed = 1;
    do {
        doc.ResetGame();
        PlayTimedGame(doc, seed++);
    } while (doc.m_Board.m_nMoveNo != 61);
    // Entry k - 1 is the square of move k, which is why the replay below reads line[k - 1].
    uint8_t line[61];
    doc.GetMoveList(line);
    // Stepped back on a copy, so doc keeps the whole game to compare each replayed position with.
    CPelmoraDoc stopped = doc;
    StepBackTo(stopped, 50);

    CPelmoraDoc other;
    ASSERT_TRUE(other.LoadFromBytes(stopped.SaveToBytes()));
    // The stopped file still numbers moves 51 to 60. They are cleared here as a resumed game would
    // do, and RecordMove then numbers the squares again.
    for (int s = 0; s < 64; s++) // resume at move 51
        if (other.m_cMoveNo[s] >= 51)
            other.m_cMoveNo[s] = 0;
    for (int k = 51; k <= 60; k++) {
        int colour = doc.m_cMover[k];
        ASSERT_TRUE(other.m_Board.CanPut(line[k - 1], colour)) << k;
        other.RecordMove(line[k - 1], colour);
        // Compares the cells alone, since the loaded board and the played one may differ in their
        // empty list.
        EXPECT_EQ(std::memcmp(other.m_Board.m_cCell, doc.m_History[k].m_cCell, 64), 0) << k;
    }
    EXPECT_EQ(other.GetRecordText(), doc.GetRecordText());
}

TEST_F(RecordFileTest, StoppedGameRoundTripsWithItsNextMoves) {
    CPelmoraDoc doc;
    MidGame(doc);
    std::string full = doc.GetRecordText();
    StepBackTo(doc, 10);
    std::vector<uint8_t> bytes = doc.SaveToBytes();

    CPelmoraDoc other;
    other.ResetGame();
    ASSERT_TRUE(other.LoadFromBytes(bytes));
    EXPECT_EQ(other.m_nState, STATE_STOP);
    EXPECT_EQ(other.m_nCurrent, 10);
    EXPECT_EQ(other.m_nLast, 30);
    EXPECT_EQ(other.m_nTurn, doc.m_nTurn);
    EXPECT_EQ(other.m_nMode, MODE_YOU_WHITE);
    EXPECT_EQ(other.m_nBlackLevel, 6);
    EXPECT_EQ(other.m_bBlackRandom, 1);
    EXPECT_EQ(other.m_dBlackTime, doc.m_dBlackTimeAt[10]);
    // The text has two characters a move, so a game shown at move 10 gives the first 20 characters
    // of the full record.
    EXPECT_EQ(other.GetRecordText(), full.substr(0, 20));
    // Looks for the square of move 11: a stopped game keeps its number while the cell is still
    // empty on the board shown, which is how the next move stays known.
    int next = -1;
    for (int s = 0; s < 64; s++)
        if (other.m_cMoveNo[s] == 11)
            next = s;
    ASSERT_GE(next, 0);
    EXPECT_EQ(other.m_Board.m_cCell[next], 0);
    EXPECT_EQ(other.SaveToBytes(), bytes);

    // Resumed there: later numbers forgotten, history kept until the next move.
    for (int s = 0; s < 64; s++)
        if (doc.m_cMoveNo[s] >= 11)
            doc.m_cMoveNo[s] = 0;
    // The file now has current 10 and last 30 without numbers for the moves after 10. A running
    // game may be like that; a stopped one with a later move missing is refused, as the table of
    // broken games shows.
    doc.m_nState = STATE_THINK;
    EXPECT_TRUE(other.LoadFromBytes(doc.SaveToBytes()));
    EXPECT_EQ(other.m_nState, STATE_THINK);
    EXPECT_TRUE(m_Log.m_Texts.empty());
}

TEST_F(RecordFileTest, FileCutShortAtAnyLengthIsRejected) {
    CStopCounter host;
    CPelmoraDoc source;
    MidGame(source);
    std::vector<uint8_t> bytes = source.SaveToBytes();
    CPelmoraDoc doc({}, &host);
    doc.m_nMode = MODE_HUMANS;
    doc.ResetGame();
    PlayTimedGame(doc, 9, 5);
    std::vector<uint8_t> before = doc.SaveToBytes();
    // Tries each length from 0 to one byte short of the whole file, so a cut falls inside each
    // field as well as between fields. Loading into the same document each time also shows that no
    // failed attempt leaves part of a game behind.
    for (size_t n = 0; n < bytes.size(); n++) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        ASSERT_FALSE(doc.LoadFromBytes(cut)) << n;
    }
    // One message for each attempt, neither none nor two.
    EXPECT_EQ(m_Log.m_Texts.size(), bytes.size());
    EXPECT_EQ(m_Log.m_Texts.back(), kBadFormat);
    EXPECT_EQ(doc.SaveToBytes(), before);
    EXPECT_EQ(host.m_nStops, 0);

    // The same refusal by way of a real file: it opens, so the message is about the format and not
    // about opening.
    WriteBytes(m_strDir + "empty.pmv", {});
    EXPECT_FALSE(doc.LoadFromFile(m_strDir + "empty.pmv"));
    EXPECT_EQ(m_Log.m_Texts.back(), kBadFormat);
}

TEST_F(RecordFileTest, TrailingBytesAndAbsurdLengthsAreRejected) {
    CPelmoraDoc source;
    MidGame(source);
    std::vector<uint8_t> good = source.SaveToBytes();
    CPelmoraDoc doc;
    doc.ResetGame();
    std::vector<uint8_t> before = doc.SaveToBytes();

    // Two files with extra bytes at the end, one byte and 5000 bytes, then two whose title claims
    // far more text than follows. The tail used for those keeps the version and body and drops
    // only the 8 bytes of the title.
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(good);
    bad.back().push_back(0);
    bad.push_back(good);
    bad.back().insert(bad.back().end(), 5000, 0xAB);
    // Title announced as 0xFFFFFFF0 bytes, or as 0xFFFD UTF-16 units.
    std::vector<uint8_t> tail(good.begin() + 8, good.end());
    // 0xFF says that a 16-bit length follows, and 0xFFFF there says that a 32-bit one follows,
    // here F0 FF FF FF with the lowest byte first. Reading has to compare this with the bytes left
    // before it takes them.
    bad.push_back({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF});
    bad.back().insert(bad.back().end(), tail.begin(), tail.end());
    // FF FE FF marks UTF-16 text, the next FF a 16-bit unit count, and FD FF is that count. In
    // bytes the text would be twice as long.
    bad.push_back({0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF});
    bad.back().insert(bad.back().end(), tail.begin(), tail.end());
    for (size_t i = 0; i < bad.size(); i++)
        EXPECT_FALSE(doc.LoadFromBytes(bad[i])) << i;
    EXPECT_EQ(m_Log.m_Texts, std::vector<std::string>(bad.size(), kBadFormat));
    EXPECT_EQ(doc.SaveToBytes(), before);
}

TEST_F(RecordFileTest, LongAndUtf16StringFormsAreRead) {
    CPelmoraDoc source;
    MidGame(source);
    std::vector<uint8_t> good = source.SaveToBytes();
    std::vector<uint8_t> body(good.begin() + 12, good.end());
    // Takes the head by value, so the body is added to a copy and the caller's vector stays as it
    // was.
    auto with = [&](std::vector<uint8_t> head) {
        head.insert(head.end(), body.begin(), body.end());
        return head;
    };
    std::vector<uint8_t> utf16Title = {0xFF, 0xFE, 0xFF, 7};
    // The title is plain ASCII, so each UTF-16 unit is the letter followed by a zero byte. The
    // count of 7 set above is in units, not bytes.
    for (char c : std::string("Pelmora"))
        utf16Title.insert(utf16Title.end(), {static_cast<uint8_t>(c), 0});
    std::vector<uint8_t> forms[] = {
        // title as 0xFF + 16-bit length, version as UTF-16 with a 16-bit unit count
        with({0xFF, 7,    0,    'P', 'e', 'l', 'm', 'o', 'r', 'a', 0xFF,
              0xFE, 0xFF, 0xFF, 3,   0,   '0', 0,   '.', 0,   '1', 0}),
        // title as UTF-16, version as 0xFF, 0xFFFF + 32-bit length
        with([&] {
            std::vector<uint8_t> h = utf16Title;
            h.insert(h.end(), {0xFF, 0xFF, 0xFF, 3, 0, 0, 0, '0', '.', '1'});
            return h;
        }()),
    };
    for (const auto& bytes : forms) {
        CPelmoraDoc doc;
        doc.ResetGame();
        EXPECT_TRUE(doc.LoadFromBytes(bytes));
        // Whichever form was read, saving writes the short one again, so the result equals the
        // original file.
        EXPECT_EQ(doc.SaveToBytes(), good);
    }
    EXPECT_TRUE(m_Log.m_Texts.empty());
}

// One change to a valid file. The function is a plain pointer, so the lambdas in the table cannot
// capture anything and work on the bytes alone.
struct Damage {
    // Also becomes part of the test's name with other characters turned into underscores, so two
    // entries must still differ after that.
    const char* name;
    void (*apply)(std::vector<uint8_t>& b);
};

// Repeats the fixture's kBody, which is a protected member and out of reach for this table.
constexpr size_t B = 12; // first body byte
// Applied to a 30-move game stepped back to index 20, and the values depend on that: current 9
// disagrees with the board, and last 9 lies below current. Each entry overwrites bytes in place
// and keeps the file's length, so the refusal has to come from the values.
const Damage kDamages[] = {
    {"title letter", [](std::vector<uint8_t>& b) { b[1] = 'p'; }},
    {"version 0.2", [](std::vector<uint8_t>& b) { b[11] = '2'; }},
    {"board move number 62", [](std::vector<uint8_t>& b) { PutI32(b, B, 62); }},
    {"board move number 0", [](std::vector<uint8_t>& b) { PutI32(b, B, 0); }},
    {"board cell 3", [](std::vector<uint8_t>& b) { b[B + 12 + 0] = 3; }},
    {"board cell -1", [](std::vector<uint8_t>& b) { b[B + 12 + 0] = 0xFF; }},
    {"board black count", [](std::vector<uint8_t>& b) { PutI32(b, B + 4, I32At(b, B + 4) + 1); }},
    {"board cell flipped",
     [](std::vector<uint8_t>& b) {
         // Moves one disc from black to white in both counts as well, so the board agrees with
         // itself and only a comparison with the recorded game can show the change.
         for (int s = 0; s < 64; s++)
             if (b[B + 12 + s] == BLACK) {
                 b[B + 12 + s] = WHITE;
                 PutI32(b, B + 4, I32At(b, B + 4) - 1);
                 PutI32(b, B + 8, I32At(b, B + 8) + 1);
                 return;
             }
     }},
    {"move number 61", [](std::vector<uint8_t>& b) { b[B + 76 + 0] = 61; }},
    {"move number -1", [](std::vector<uint8_t>& b) { b[B + 76 + 0] = 0xFF; }},
    {"move number twice",
     [](std::vector<uint8_t>& b) {
         // Finds a square without a number that is not one of the four start squares, which never
         // have one, and gives it number 5 as well.
         for (int s = 0; s < 64; s++)
             if (b[B + 76 + s] == 0 && s != 27 && s != 28 && s != 35 && s != 36) {
                 for (int t = 0; t < 64; t++)
                     if (b[B + 76 + t] == 5)
                         b[B + 76 + s] = 5;
                 return;
             }
     }},
    {"move numbers swapped",
     [](std::vector<uint8_t>& b) {
         // Afterwards 3 and 4 still occur once each, so a check for missing or repeated numbers
         // finds nothing; the order of moves no longer fits the recorded positions.
         int s3 = -1, s4 = -1;
         for (int s = 0; s < 64; s++) {
             if (b[B + 76 + s] == 3)
                 s3 = s;
             if (b[B + 76 + s] == 4)
                 s4 = s;
         }
         b[B + 76 + s3] = 4;
         b[B + 76 + s4] = 3;
     }},
    {"mover entry 0", [](std::vector<uint8_t>& b) { b[B + 140] = 1; }},
    {"mover 3", [](std::vector<uint8_t>& b) { b[B + 140 + 40] = 3; }},
    {"mover 0 of a recorded move", [](std::vector<uint8_t>& b) { b[B + 140 + 7] = 0; }},
    {"mover swapped",
     [](std::vector<uint8_t>& b) { b[B + 140 + 7] = static_cast<uint8_t>(3 - b[B + 140 + 7]); }},
    {"history 0 not the start",
     [](std::vector<uint8_t>& b) { std::swap(b[B + 204 + 12 + 27], b[B + 204 + 12 + 28]); }},
    {"history 5 move number", [](std::vector<uint8_t>& b) { PutI32(b, B + 204 + 5 * 76, 7); }},
    {"history 3 cell changed",
     [](std::vector<uint8_t>& b) {
         // As with the flipped board cell, the counts follow the change, here in the position
         // after move 3. It therefore has to be compared with what the moves produce.
         size_t h = B + 204 + 3 * 76;
         for (int s = 0; s < 64; s++)
             if (b[h + 12 + s] == WHITE) {
                 b[h + 12 + s] = BLACK;
                 PutI32(b, h + 4, I32At(b, h + 4) + 1);
                 PutI32(b, h + 8, I32At(b, h + 8) - 1);
                 return;
             }
     }},
    {"current 61", [](std::vector<uint8_t>& b) { PutI32(b, B + 5068, 61); }},
    {"current -1", [](std::vector<uint8_t>& b) { PutI32(b, B + 5068, -1); }},
    {"current 1000000", [](std::vector<uint8_t>& b) { PutI32(b, B + 5068, 1000000); }},
    {"current not the board", [](std::vector<uint8_t>& b) { PutI32(b, B + 5068, 9); }},
    {"last below current", [](std::vector<uint8_t>& b) { PutI32(b, B + 5072, 9); }},
    {"last 61", [](std::vector<uint8_t>& b) { PutI32(b, B + 5072, 61); }},
    {"time at NaN", [](std::vector<uint8_t>& b) { PutF64(b, B + 5076 + 8 * 3, std::nan("")); }},
    {"time at negative", [](std::vector<uint8_t>& b) { PutF64(b, B + 5588 + 8 * 63, -1.0); }},
    {"show eval 2", [](std::vector<uint8_t>& b) { PutI32(b, B + 6100, 2); }},
    {"state 4", [](std::vector<uint8_t>& b) { PutI32(b, B + 6108, 4); }},
    {"state -1", [](std::vector<uint8_t>& b) { PutI32(b, B + 6108, -1); }},
    {"game over 2", [](std::vector<uint8_t>& b) { PutI32(b, B + 6112, 2); }},
    {"turn 0", [](std::vector<uint8_t>& b) { PutI32(b, B + 6116, 0); }},
    {"turn 3", [](std::vector<uint8_t>& b) { PutI32(b, B + 6116, 3); }},
    {"shown black count", [](std::vector<uint8_t>& b) { PutI32(b, B + 6120, 64); }},
    {"shown white count", [](std::vector<uint8_t>& b) { PutI32(b, B + 6124, -2); }},
    {"black time infinite", [](std::vector<uint8_t>& b) { PutF64(b, B + 6128, INFINITY); }},
    {"white time negative", [](std::vector<uint8_t>& b) { PutF64(b, B + 6136, -0.5); }},
    {"mode 4", [](std::vector<uint8_t>& b) { PutI32(b, B + 6144, 4); }},
    {"black level 0", [](std::vector<uint8_t>& b) { PutI32(b, B + 6148, 0); }},
    {"white level 12", [](std::vector<uint8_t>& b) { PutI32(b, B + 6152, 12); }},
    {"black random 2", [](std::vector<uint8_t>& b) { PutI32(b, B + 6156, 2); }},
    {"white random -1", [](std::vector<uint8_t>& b) { PutI32(b, B + 6160, -1); }},
};

class RecordFileDamageTest : public RecordFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(RecordFileDamageTest, DamagedFieldIsRejectedAndTheGameKept) {
    CStopCounter host;
    CPelmoraDoc source;
    MidGame(source);
    StepBackTo(source, 20); // board at index 20 of 30
    std::vector<uint8_t> bytes = source.SaveToBytes();
    {
        // Loads the bytes before the damage, so a refusal further down can only be due to the
        // damage.
        CPelmoraDoc check;
        ASSERT_TRUE(check.LoadFromBytes(bytes)); // undamaged it reads
    }
    GetParam().apply(bytes);
    // Several entries search for a square to change; this catches one that found none and left the
    // file valid.
    ASSERT_NE(bytes, source.SaveToBytes());

    // Holds a different game of 8 moves in another mode, so even a partly applied load would
    // change its saved bytes.
    CPelmoraDoc doc({}, &host);
    doc.m_nMode = MODE_YOU_BLACK;
    doc.ResetGame();
    PlayTimedGame(doc, 77, 8);
    std::vector<uint8_t> before = doc.SaveToBytes();
    EXPECT_FALSE(doc.LoadFromBytes(bytes));
    EXPECT_EQ(m_Log.m_Texts, std::vector<std::string>{kBadFormat});
    EXPECT_EQ(doc.SaveToBytes(), before);
    EXPECT_EQ(host.m_nStops, 0);

    CRecordFile file;
    // Decoding takes the bytes apart without judging them, so it succeeds for each entry of the
    // table. Validate is the step that refuses the values and gives the reason in m_strError.
    ASSERT_TRUE(file.Decode(bytes.data(), bytes.size()));
    EXPECT_FALSE(file.Validate("Pelmora", "0.1"));
    EXPECT_FALSE(file.m_strError.empty());
}

INSTANTIATE_TEST_SUITE_P(Fields, RecordFileDamageTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             // Test names may hold only letters, digits and underscores: "turn 3"
                             // becomes turn_3. The cast keeps isalnum defined for negative char
                             // values.
                             std::string name;
                             for (const char* p = info.param.name; *p; p++)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Games that pass every field check and still break the game: clocks that
// overflow whole seconds, later positions that do not follow from their
// moves, a colour to move other than the rules', a running game whose colour
// to move has no move. Each is built from a small game on the document.

// Plays a seeded game until a move leaves the opponent without a move while
// the mover still has one; the rules then give the mover the next move.
void PlayToPass(CPelmoraDoc& doc) {
    // Tries seeds without a limit until a pass turns up. The caller sets the mode first and the
    // state afterwards.
    for (uint32_t seed = 1;; seed++) {
        doc.ResetGame();
        // A small generator of its own makes the same seed give the same game everywhere. The
        // upper bits choose the move because the low bits of such a generator repeat quickly.
        uint32_t state = seed;
        for (;;) {
            int moves[64], n = 0;
            for (int s = 0; s < 64; s++)
                if (doc.m_Board.CanPut(s, doc.m_nTurn))
                    moves[n++] = s;
            // Reached only when neither side can move, since a pass with the mover still able to
            // play has already returned. The game is over without a usable pass, and the next seed
            // is tried.
            if (n == 0)
                break;
            state = state * 1103515245u + 12345u;
            // Black is 1 and white 2, so 3 - mover is the other colour.
            int mover = doc.m_nTurn;
            doc.RecordMove(moves[(state >> 16) % n], mover);
            if (!doc.m_Board.HasMove(3 - mover) && doc.m_Board.HasMove(mover))
                return; // m_nTurn stays the mover's
            doc.m_nTurn = 3 - mover;
        }
    }
}

// A later recorded position replaced by the position after another legal
// move of the same colour, the move table left as it was.
void OtherLaterPosition(CPelmoraDoc& doc, int k) {
    // The square that the move table gives for move k; it is left out below, because playing it
    // would rebuild the recorded position.
    int recorded = -1;
    for (int s = 0; s < 64; s++)
        if (doc.m_cMoveNo[s] == k)
            recorded = s;
    // A copy of the position before move k, so playing on it leaves that history entry unchanged.
    CRevBoard before = doc.m_History[k - 1];
    for (int s = 0; s < 64; s++) {
        if (s != recorded && before.CanPut(s, doc.m_cMover[k])) {
            // A legal move with its turned discs gives a position that is sound by itself, with
            // matching counts and move number. Only replaying the recorded moves shows that it
            // does not belong there.
            before.Put(s, doc.m_cMover[k]);
            doc.m_History[k] = before;
            return;
        }
    }
    FAIL() << "no second legal move before history " << k;
}

// Unlike Damage, this changes the document before saving, so the file comes out well formed and
// only the game in it is wrong.
struct BrokenGame {
    const char* name;
    void (*build)(CPelmoraDoc& doc);
};

// Each entry starts from the 30-move game of MidGame. The clock limit lies between the eight days
// refused here (691200 seconds) and the six days (518400) that a later test loads.
const BrokenGame kBrokenGames[] = {
    {"clock 1e300", [](CPelmoraDoc& doc) { doc.m_dBlackTime = 1e300; }},
    {"clock just above INT_MAX", [](CPelmoraDoc& doc) { doc.m_dWhiteTime = 2147483648.0; }},
    {"clock of eight days", [](CPelmoraDoc& doc) { doc.m_dBlackTime = 8 * 86400.0; }},
    {"time at a later move 1e300",
     [](CPelmoraDoc& doc) {
         // Index 25 lies after the position shown but before the last one, so the clocks of moves
         // still to be stepped through must be checked too.
         StepBackTo(doc, 20);
         doc.m_dWhiteTimeAt[25] = 1e300;
     }},
    {"later position after another move",
     [](CPelmoraDoc& doc) {
         // Index 21 is the first position after the one shown and index 30 in the next entry the
         // last, so the two cover both ends of the later positions.
         StepBackTo(doc, 20);
         OtherLaterPosition(doc, 21);
     }},
    {"last position after another move",
     [](CPelmoraDoc& doc) {
         StepBackTo(doc, 20);
         OtherLaterPosition(doc, 30);
     }},
    {"stopped game with a later move forgotten",
     [](CPelmoraDoc& doc) {
         // With last at 30, a stopped game needs a square for each move up to 30; here the last
         // one has none.
         StepBackTo(doc, 20);
         for (int s = 0; s < 64; s++)
             if (doc.m_cMoveNo[s] == 30)
                 doc.m_cMoveNo[s] = 0;
     }},
    {"white to move at the start",
     [](CPelmoraDoc& doc) {
         doc.m_nMode = MODE_HUMANS;
         doc.ResetGame();
         // The start position is black's to move, so this breaks the rules before any move is
         // made.
         doc.m_nTurn = WHITE;
     }},
    {"black twice though white can move",
     [](CPelmoraDoc& doc) {
         doc.m_nMode = MODE_HUMANS;
         doc.ResetGame();
         doc.RecordMove(ParseSquare("f5"), BLACK);
         // Makes sure that white really had an answer to f5, for otherwise black's second move
         // would be a proper pass. Both f5 and d3 are legal for black on the boards they are
         // played on.
         ASSERT_TRUE(doc.m_Board.HasMove(WHITE));
         doc.RecordMove(ParseSquare("d3"), BLACK);
         doc.m_nTurn = WHITE;
     }},
    {"colour to move of the last position in a stopped game",
     [](CPelmoraDoc& doc) {
         StepBackTo(doc, 20);
         // Entry 31 is the colour to move after move 30, stored by StepBackTo. It is no recorded
         // move, yet stepping forward to the end would take the turn from it.
         doc.m_cMover[31] = static_cast<int8_t>(3 - doc.m_cMover[31]);
     }},
    {"computers: the side without a move to move",
     [](CPelmoraDoc& doc) {
         doc.m_nMode = MODE_COMPUTERS;
         PlayToPass(doc);
         doc.m_nState = STATE_THINK;
         // PlayToPass leaves the turn with the side that can move, so this hands it to the side
         // that cannot.
         doc.m_nTurn = 3 - doc.m_nTurn;
     }},
    {"two people: the side without a move to move",
     [](CPelmoraDoc& doc) {
         doc.m_nMode = MODE_HUMANS;
         PlayToPass(doc);
         doc.m_nState = STATE_INPUT;
         doc.m_nTurn = 3 - doc.m_nTurn;
     }},
    {"a running game where neither side can move",
     [](CPelmoraDoc& doc) {
         doc.m_nMode = MODE_HUMANS;
         // The seed test makes the loop run at least once, whatever game the document arrives
         // with. It ends at a full board, where a state that waits for input has no move to wait
         // for.
         for (uint32_t seed = 1; doc.m_Board.m_nMoveNo != 61 || seed == 1; seed++) {
             doc.ResetGame();
             PlayGame(doc, seed);
         }
         doc.m_nState = STATE_INPUT;
     }},
};

class RecordFileBrokenGameTest : public RecordFileTest,
                                 public ::testing::WithParamInterface<BrokenGame> {};

TEST_P(RecordFileBrokenGameTest, IsRefusedAndTheGameKept) {
    CStopCounter host;
    CPelmoraDoc source;
    MidGame(source);
    GetParam().build(source);
    // Saving writes the game as it stands without refusing it, so the broken game does reach the
    // loader.
    std::vector<uint8_t> bytes = source.SaveToBytes();

    CPelmoraDoc doc({}, &host);
    doc.m_nMode = MODE_YOU_BLACK;
    doc.ResetGame();
    PlayTimedGame(doc, 77, 8);
    std::vector<uint8_t> before = doc.SaveToBytes();
    EXPECT_FALSE(doc.LoadFromBytes(bytes));
    EXPECT_EQ(m_Log.m_Texts, std::vector<std::string>{kBadFormat});
    EXPECT_EQ(doc.SaveToBytes(), before);
    // The checks come before the host is asked to stop, so a refused file does not interrupt the
    // running game.
    EXPECT_EQ(host.m_nStops, 0);
}

INSTANTIATE_TEST_SUITE_P(Games, RecordFileBrokenGameTest, ::testing::ValuesIn(kBrokenGames),
                         [](const ::testing::TestParamInfo<BrokenGame>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; p++)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The same checks let through what play makes: a pass with the mover to move
// again, long clocks below the limit, a stopped game at its final position.
TEST_F(RecordFileTest, PassesLongClocksAndEndedGamesStillLoad) {
    // In order: a pass with the mover to play again, clocks of six days, a full game that has
    // ended, and that same game stopped at its last position.
    std::vector<CPelmoraDoc> games(4);
    games[0].m_nMode = MODE_COMPUTERS;
    PlayToPass(games[0]);
    games[0].m_nState = STATE_THINK;
    MidGame(games[1]);
    // Sets both a running clock and one stored with a position, since the limit applies to both
    // kinds.
    games[1].m_dBlackTime = games[1].m_dWhiteTimeAt[30] = 6 * 86400.0;
    games[2].m_nMode = MODE_HUMANS;
    for (uint32_t seed = 1; games[2].m_Board.m_nMoveNo != 61 || seed == 1; seed++) {
        games[2].ResetGame();
        PlayGame(games[2], seed);
    }
    games[2].m_nState = STATE_END;
    games[3] = games[2];
    // Current and last are both 60 here, so the turn comes from entry 61, which StepBackTo has
    // just written.
    StepBackTo(games[3], 60);
    for (const CPelmoraDoc& game : games) {
        CPelmoraDoc doc;
        EXPECT_TRUE(doc.LoadFromBytes(game.SaveToBytes())) << &game - games.data();
        EXPECT_EQ(doc.SaveToBytes(), game.SaveToBytes());
    }
    EXPECT_TRUE(m_Log.m_Texts.empty());
}

TEST_F(RecordFileTest, ReservedFieldIsSkippedOnReading) {
    CPelmoraDoc source;
    MidGame(source);
    std::vector<uint8_t> bytes = source.SaveToBytes();
    // The loader ignores the value and does not keep it: saving again writes zero there, so the
    // bytes equal the source and not the changed file.
    PutI32(bytes, B + 6104, 12345);
    CPelmoraDoc doc;
    EXPECT_TRUE(doc.LoadFromBytes(bytes));
    EXPECT_EQ(doc.SaveToBytes(), source.SaveToBytes());
}

TEST_F(RecordFileTest, MissingFileIsReportedAndChangesNothing) {
    CPelmoraDoc doc;
    doc.ResetGame();
    PlayTimedGame(doc, 4, 6);
    std::vector<uint8_t> before = doc.SaveToBytes();
    std::string path = m_strDir + "none.pmv";
    EXPECT_FALSE(doc.LoadFromFile(path));
    EXPECT_EQ(m_Log.m_Texts, std::vector<std::string>{path + "が開けません。"});
    // On Linux a directory can be opened for reading and fails only when it is read, so this takes
    // another path than the missing file.
    EXPECT_FALSE(doc.LoadFromFile(m_strDir)); // a directory
    EXPECT_EQ(doc.SaveToBytes(), before);
}

TEST_F(RecordFileTest, FailedSaveKeepsTheOldFile) {
    CPelmoraDoc doc;
    MidGame(doc);
    std::string path = m_strDir + "game.pmv";
    ASSERT_TRUE(doc.SaveToFile(path));
    std::vector<uint8_t> old = ReadBytes(path);
    PlayTimedGame(doc, 8, 4);
    // The new game must differ from the saved one, or finding the old bytes after a failed save
    // would prove nothing.
    ASSERT_NE(doc.SaveToBytes(), old);

    // The target is a directory.
    std::string dirTarget = m_strDir + "folder.pmv";
    ASSERT_EQ(::mkdir(dirTarget.c_str(), 0700), 0);
    EXPECT_FALSE(doc.SaveToFile(dirTarget));
    EXPECT_EQ(m_Log.m_Texts.back(), dirTarget + "に保存できませんでした。");
    struct stat st;
    ASSERT_EQ(::stat(dirTarget.c_str(), &st), 0);
    // The failed save must not have removed or replaced the directory standing at the target path.
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // The directory is missing.
    EXPECT_FALSE(doc.SaveToFile(m_strDir + "no/such/dir/game.pmv"));

    // The directory cannot be written (meaningless for root, who writes anyway).
    if (::geteuid() != 0) {
        // Without write permission on the directory no file can be created or renamed in it, even
        // though game.pmv itself could still be written.
        ASSERT_EQ(::chmod(m_strDir.c_str(), 0500), 0);
        EXPECT_FALSE(doc.SaveToFile(path));
        ::chmod(m_strDir.c_str(), 0700);
        EXPECT_EQ(ReadBytes(path), old);
    }

    // The disk fills up in the middle of the file.
    {
        // The file is over 6000 bytes long, so a limit of 1000 makes the write fail partway. The
        // hard limit is kept as it was, because an ordinary user could not raise it again
        // afterwards.
        struct rlimit limit, small = {1000, 0};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        small.rlim_max = limit.rlim_max;
        // Going over the limit raises SIGXFSZ, which ends the process by default. Once ignored,
        // the write just returns an error that the save can handle.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked only after the limit is lifted, so the test's own output
        // is not written under it.
        bool saved = doc.SaveToFile(path);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved);
        EXPECT_EQ(m_Log.m_Texts.back(), path + "に保存できませんでした。");
        EXPECT_EQ(ReadBytes(path), old);
    }

    // No temporary file is left behind, and a good save replaces the file.
    int entries = 0;
    // If the directory cannot be opened the count stays 0 and the check below fails, so that case
    // does not pass unnoticed.
    if (DIR* d = ::opendir(m_strDir.c_str())) {
        while (dirent* e = ::readdir(d))
            entries += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
        ::closedir(d);
    }
    EXPECT_EQ(entries, 2); // game.pmv and folder.pmv
    EXPECT_TRUE(doc.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), doc.SaveToBytes());
}

} // namespace
