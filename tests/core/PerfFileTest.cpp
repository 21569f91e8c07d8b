// The pattern statistics (register, perf.dat, perf.txt) and the engine's
// reading of perf.dat into value tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "EvalTestBoards.h"
#include "TestSupport.h"
#include "eval/PatternShape.h"
#include "eval/RevPerfSet.h"
#include "eval/RevPerfSet2.h"
#include "platform/Cp932.h"

using namespace test_support;
#include "platform/MessageBox.h"

namespace {

// Four bytes, lowest first. The shifts work on the unsigned value so that negative numbers come
// out in two's complement: -5 gives FB FF FF FF.
std::string Le32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                       static_cast<char>(u >> 24)};
}

// One 8-byte record: the index of the filling, then the black and the white score in 16 bits each.
std::string Record(int32_t k, uint16_t d, uint16_t w) {
    return Le32(k) + std::string{static_cast<char>(d), static_cast<char>(d >> 8),
                                 static_cast<char>(w), static_cast<char>(w >> 8)};
}

// A perf.dat with only the given section of type t filled.
std::string FileWithSection(int type, const std::string& section) {
    // Sections carry no type number; their place in the file gives the type. The other types
    // therefore still need their zero count, and the section passed in must begin with its own
    // count.
    std::string bytes;
    for (int t = 0; t < PATTERN_TYPES; t++)
        bytes += t == type ? section : Le32(0);
    return bytes;
}

class PerfFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = MakeTempDir("perf");
        ASSERT_FALSE(dir.empty());
        // Messages go to the log, where tests can count and compare them. The handler points into
        // this fixture, so TearDown has to take it away before the fixture is destroyed.
        SetMessageHandler(&log);
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        RemoveTempDir(dir);
    }
    std::string Path(const char* name) const { return dir + name; }

    // Registers the positions of a few random games, as the study dialog does.
    static void RegisterGames(CRevPerfSet& set, int games, unsigned seed) {
        std::mt19937 rng(seed);
        for (int g = 0; g < games; g++) {
            std::vector<PlayedPosition> game = RandomGame(rng);
            // The final winner is credited to the game's earlier positions too, except those with
            // a move number below 8.
            int result = game.back().board.GetWinner();
            for (const PlayedPosition& p : game)
                if (p.board.m_nMoveNo >= 8)
                    set.Register(p.board, result);
        }
    }

    std::string dir;
    CMessageLog log;
};

TEST_F(PerfFileTest, FreshTableSavesFortyZeroBytes) {
    CRevPerfSet set;
    ASSERT_TRUE(set.SaveFile(Path("perf.dat")));
    // Ten types with a four-byte count of 0 each.
    EXPECT_EQ(ReadBytes(Path("perf.dat")), std::string(40, '\0'));
}

TEST_F(PerfFileTest, StartPositionMakesOneDiagonalEntryFromBothSides) {
    CRevPerfSet set;
    CRevBoard board;
    board.Init();
    set.Register(board, 1);
    CRevPartPerf& diag = *set.m_aPart[6];
    EXPECT_EQ(diag.m_nEntry, 1);
    // A filling is a number in base 4, with black as 1 and white as 2. The two middle squares of a
    // long diagonal weigh 256 and 64, so the white pair gives 2 * 256 + 2 * 64 = 640 and the black
    // pair on the other diagonal 256 + 64 = 320.
    CRevPerfEntry* e = diag.m_ppSlot[640];
    ASSERT_NE(e, nullptr);
    // A filling and its colour-swapped form share one entry, reached through either slot.
    EXPECT_EQ(diag.m_ppSlot[320], e);
    EXPECT_EQ(e->m_nIndex, 640);
    EXPECT_EQ(e->m_nSwapIndex, 320);
    // -1 says that the mirrored filling is the filling itself.
    EXPECT_EQ(e->m_nMirrorIndex, -1);
    EXPECT_EQ(e->m_nSwapMirrorIndex, 320);
    // A win adds 2 for the winner. The diagonal stored as 640 adds to one score, and the other,
    // found through its swapped form, adds to the opposite one, so both rise by 2.
    EXPECT_EQ(e->m_nScore0, 2);
    EXPECT_EQ(e->m_nScore1, 2);
    set.Register(board, 2);
    EXPECT_EQ(e->m_nScore0, 4);
    EXPECT_EQ(e->m_nScore1, 4);
    set.Register(board, 0);
    EXPECT_EQ(e->m_nScore0, 6); // a draw adds 1 to both, per instance
    EXPECT_EQ(e->m_nScore1, 6);
}

TEST_F(PerfFileTest, SwappedFillingCountsForTheOtherColour) {
    CRevPerfSet set;
    CRevBoard a =
        MakeEvalBoard("XO------|--------|--------|--------|--------|--------|--------|--------");
    CRevBoard b =
        MakeEvalBoard("OX------|--------|--------|--------|--------|--------|--------|--------");
    CRevPartPerf& corner = *set.m_aPart[0];
    corner.Register(a, 0, 1);
    CRevPerfEntry* e = corner.Find(b, 0);
    ASSERT_NE(e, nullptr);
    // Find leaves this flag behind as a second result, telling that the board matched the
    // colour-swapped form. It belongs to the last lookup, so it is checked before Register runs
    // again.
    EXPECT_TRUE(corner.m_bSwapped);
    corner.Register(b, 0, 1); // black wins holding the swapped shape
    EXPECT_EQ(e->m_nScore0, 2);
    EXPECT_EQ(e->m_nScore1, 2);
    EXPECT_EQ(corner.m_nEntry, 1);
}

TEST_F(PerfFileTest, ScoresAreKeptBelowSixtyThousand) {
    CRevPerfSet set;
    CRevBoard board =
        MakeEvalBoard("X-------|--------|--------|--------|--------|--------|--------|--------");
    CRevPartPerf& corner = *set.m_aPart[0];
    corner.Register(board, 0, 1);
    // The pointer stays good for the rest of the test, since further registrations of this filling
    // change the same entry.
    CRevPerfEntry* e = corner.Find(board, 0);
    e->m_nScore0 = 60000;
    e->m_nScore1 = 30000;
    corner.Register(board, 0, 1);
    // At the limit the winner's score stays where it is and the loser's drops by 1 instead, so the
    // balance still shifts towards the winner.
    EXPECT_EQ(e->m_nScore0, 60000);
    EXPECT_EQ(e->m_nScore1, 29999);
    e->m_nScore0 = 65535; // as a damaged file may carry
    e->m_nScore1 = 65535;
    corner.Register(board, 0, 0);
    EXPECT_EQ(e->m_nScore0, 60000);
    EXPECT_EQ(e->m_nScore1, 60000);
}

TEST_F(PerfFileTest, SaveLoadRoundTripKeepsEveryEntry) {
    CRevPerfSet set;
    RegisterGames(set, 30, 21);
    ASSERT_TRUE(set.SaveFile(Path("perf.dat")));
    std::string bytes = ReadBytes(Path("perf.dat"));
    size_t expectedSize = 0;
    // Each section is a 4-byte count followed by 8 bytes per entry.
    for (int t = 0; t < PATTERN_TYPES; t++)
        expectedSize += 4 + 8 * static_cast<size_t>(set.m_aPart[t]->m_nEntry);
    EXPECT_EQ(bytes.size(), expectedSize);

    CRevPerfSet loaded;
    ASSERT_TRUE(loaded.LoadFile(Path("perf.dat")));
    EXPECT_TRUE(log.m_Texts.empty());
    for (int t = 0; t < PATTERN_TYPES; t++) {
        const CRevPartPerf& a = *set.m_aPart[t];
        const CRevPartPerf& b = *loaded.m_aPart[t];
        ASSERT_EQ(a.m_nEntry, b.m_nEntry) << t;
        // Walks the slots rather than the entries, so the links from swapped and mirrored indexes
        // to a shared entry are compared too.
        for (int k = 0; k < a.m_nTableSize; k++) {
            const CRevPerfEntry* ea = a.m_ppSlot[k];
            const CRevPerfEntry* eb = b.m_ppSlot[k];
            // Has to stop the test on a mismatch, because the lines below use both pointers.
            ASSERT_EQ(ea == nullptr, eb == nullptr) << t << " " << k;
            if (!ea)
                continue;
            EXPECT_EQ(ea->m_nIndex, eb->m_nIndex);
            EXPECT_EQ(ea->m_nSwapIndex, eb->m_nSwapIndex);
            EXPECT_EQ(ea->m_nMirrorIndex, eb->m_nMirrorIndex);
            EXPECT_EQ(ea->m_nSwapMirrorIndex, eb->m_nSwapMirrorIndex);
            // Fillings balanced by symmetry load with both scores 0.
            bool balanced = ea->m_nSwapIndex == -1 || ea->m_nSwapMirrorIndex == -1;
            EXPECT_EQ(eb->m_nScore0, balanced ? 0 : ea->m_nScore0);
            EXPECT_EQ(eb->m_nScore1, balanced ? 0 : ea->m_nScore1);
        }
    }
    // The comparison starts with the second save: balanced fillings lost their scores in the first
    // load, so perf.dat itself may differ. From then on, loading and saving must change nothing.
    ASSERT_TRUE(loaded.SaveFile(Path("again.dat")));
    CRevPerfSet reloaded;
    ASSERT_TRUE(reloaded.LoadFile(Path("again.dat")));
    ASSERT_TRUE(reloaded.SaveFile(Path("third.dat")));
    EXPECT_EQ(ReadBytes(Path("again.dat")), ReadBytes(Path("third.dat")));
}

TEST_F(PerfFileTest, TruncatedFileKeepsRecordsReadAndSaysSo) {
    CRevPerfSet set;
    RegisterGames(set, 10, 5);
    ASSERT_TRUE(set.SaveFile(Path("perf.dat")));
    std::string bytes = ReadBytes(Path("perf.dat"));
    int type0 = set.m_aPart[0]->m_nEntry;
    // Makes sure that there is a third record to cut.
    ASSERT_GT(set.m_aPart[1]->m_nEntry, 3);
    // Cut inside the third record of the type 1 section.
    size_t cut = 4 + 8 * static_cast<size_t>(type0) + 4 + 8 * 2 + 5;
    // The 5 bytes kept of the third record hold its whole index and one byte of its scores, so a
    // reader can learn the index and still must not store the record.
    WriteBytes(Path("cut.dat"), bytes.substr(0, cut));

    CRevPerfSet stats;
    // False does not mean that nothing was loaded: the complete records before the cut stay in the
    // table.
    EXPECT_FALSE(stats.LoadFile(Path("cut.dat")));
    ASSERT_EQ(log.m_Texts.size(), 1u);
    EXPECT_EQ(log.m_Texts[0],
              "評価値ファイル(" + Path("cut.dat") + ")がオープンできませんでした。");
    EXPECT_EQ(stats.m_aPart[0]->m_nEntry, type0);
    EXPECT_EQ(stats.m_aPart[1]->m_nEntry, 2);
    for (int t = 2; t < PATTERN_TYPES; t++)
        EXPECT_EQ(stats.m_aPart[t]->m_nEntry, 0);
    // A save after a partial load writes a consistent file.
    ASSERT_TRUE(stats.SaveFile(Path("resaved.dat")));
    CRevPerfSet again;
    // Succeeds only if the saved count is that of the entries held, 2, and not the larger one
    // announced by the cut file.
    EXPECT_TRUE(again.LoadFile(Path("resaved.dat")));
    EXPECT_EQ(again.m_aPart[1]->m_nEntry, 2);

    CRevPerfSet2 engine;
    EXPECT_FALSE(engine.LoadFile(Path("cut.dat")));
    EXPECT_EQ(log.m_Texts.size(), 2u);
    int32_t first = 0, third = 0;
    // Both indexes come from the uncut bytes. The type 1 records start after the type 0 section
    // and their own count, and the third lies 16 bytes beyond the first.
    std::memcpy(&first, bytes.data() + 4 + 8 * type0 + 4, 4);
    std::memcpy(&third, bytes.data() + 4 + 8 * type0 + 4 + 16, 4);
    EXPECT_NE(engine.m_aPart[1].m_pValue[first], PERF_NO_VALUE);
    EXPECT_EQ(engine.m_aPart[1].m_pValue[third], PERF_NO_VALUE);
}

TEST_F(PerfFileTest, MissingFileReportsAndLeavesTablesEmpty) {
    CRevPerfSet2 engine;
    EXPECT_FALSE(engine.LoadFile(Path("none.dat")));
    ASSERT_EQ(log.m_Texts.size(), 1u);
    EXPECT_EQ(log.m_Texts[0],
              "評価値ファイル(" + Path("none.dat") + ")がオープンできませんでした。");
    // Looks at every 97th slot of each table, a sample rather than a full check.
    for (int t = 0; t < PATTERN_TYPES; t++)
        for (int k = 0; k < engine.m_aPart[t].m_nTableSize; k += 97)
            ASSERT_EQ(engine.m_aPart[t].m_pValue[k], PERF_NO_VALUE);

    CRevPerfSet stats;
    // The tables are filled first, to show that a file that cannot be opened leaves earlier
    // entries in place.
    RegisterGames(stats, 2, 9);
    int before = stats.m_aPart[0]->m_nEntry;
    EXPECT_FALSE(stats.LoadFile(Path("none.dat")));
    EXPECT_EQ(stats.m_aPart[0]->m_nEntry, before);
}

TEST_F(PerfFileTest, DamagedFilesNeverCrash) {
    std::mt19937 rng(13);
    const std::string damaged[] = {
        Le32(0x7FFFFFFF),                                                // count beyond the table
        Le32(-5),                                                        // negative count
        Le32(2) + Record(262144, 1, 1) + Record(3, 1, 1),                // index beyond the table
        FileWithSection(2, Le32(2) + Record(5, 1, 1) + Record(5, 9, 9)), // the same filling twice
    };
    for (const std::string& bytes : damaged) {
        WriteBytes(Path("bad.dat"), bytes);
        CRevPerfSet stats;
        CRevPerfSet2 engine;
        // The results of both loads are ignored, since this loop asks only that they return and
        // that the statistics can still be saved.
        stats.LoadFile(Path("bad.dat"));
        engine.LoadFile(Path("bad.dat"));
        ASSERT_TRUE(stats.SaveFile(Path("out.dat")));
    }
    for (int n = 0; n < 20; n++) {
        // Between 0 and 299 bytes, so an empty file is possible too. The fixed seed repeats the
        // same junk in each run.
        std::string junk(rng() % 300, '\0');
        for (char& ch : junk)
            ch = static_cast<char>(rng());
        WriteBytes(Path("junk.dat"), junk);
        CRevPerfSet stats;
        CRevPerfSet2 engine;
        stats.LoadFile(Path("junk.dat"));
        engine.LoadFile(Path("junk.dat"));
    }
    // The duplicate record is skipped: one entry with the first scores.
    WriteBytes(Path("dup.dat"), FileWithSection(2, Le32(2) + Record(5, 1, 3) + Record(5, 9, 9)));
    CRevPerfSet stats;
    stats.LoadFile(Path("dup.dat"));
    EXPECT_EQ(stats.m_aPart[2]->m_nEntry, 1);
    EXPECT_EQ(stats.m_aPart[2]->m_ppSlot[5]->m_nScore1, 3);
}

struct ValueCase {
    uint16_t d, w;
    int expected;
};

TEST_F(PerfFileTest, EngineValuesFromScores) {
    // The expected values follow 126 * (d - w) / (d + w): 3 and 1 give 126 * 2 / 4 = 63, 1 and 2
    // give -42. With no scores at all the value is 0.
    const ValueCase cases[] = {{3, 1, 63},  {0, 0, 0},    {1, 2, -42},
                               {5, 0, 126}, {0, 7, -126}, {1, 1, 0}};
    // Used only to work out the related indexes; it reads no file.
    CRevPartPerf2 shape;
    shape.Init(2);
    const int k = 1 * 64 + 2 * 4; // a4 black, c2 white on the short diagonal
    for (const ValueCase& c : cases) {
        WriteBytes(Path("one.dat"), FileWithSection(2, Le32(1) + Record(k, c.d, c.w)));
        CRevPerfSet2 engine;
        ASSERT_TRUE(engine.LoadFile(Path("one.dat")));
        const int8_t* v = engine.m_aPart[2].m_pValue.get();
        EXPECT_EQ(v[k], c.expected);
        // One record fills four slots. k is 72 and its mirror image 33, both with the value
        // itself; the colour-swapped forms 132 and 18 get it negated.
        EXPECT_EQ(v[shape.Reverse(k)], c.expected);
        EXPECT_EQ(v[shape.SwapColor(k)], -c.expected);
        EXPECT_EQ(v[shape.SwapColor(shape.Reverse(k))], -c.expected);
        // No record was given for the empty filling, and that must stay distinct from a known
        // value of 0.
        EXPECT_EQ(v[0], PERF_NO_VALUE);
    }
    // The empty filling is balanced: value 0 whatever the scores.
    WriteBytes(Path("empty.dat"), FileWithSection(2, Le32(1) + Record(0, 9, 1)));
    CRevPerfSet2 engine;
    ASSERT_TRUE(engine.LoadFile(Path("empty.dat")));
    // The scores 9 and 1 would otherwise give about 100, but swapping the colours of an empty line
    // changes nothing, so it can favour neither side.
    EXPECT_EQ(engine.m_aPart[2].m_pValue[0], 0);
    CRevPerfSet stats;
    ASSERT_TRUE(stats.LoadFile(Path("empty.dat")));
    EXPECT_EQ(stats.m_aPart[2]->m_ppSlot[0]->m_nScore0, 0);
}

TEST_F(PerfFileTest, TextOfEmptyAndOneEntryTables) {
    CRevPerfSet set;
    ASSERT_TRUE(set.WriteTextFile(Path("empty.txt")));
    std::string expected;
    for (int t = 0; t < PATTERN_TYPES; t++)
        expected += "<TYPE>" + std::to_string(t) + "<TYPE_NAME>" + PatternName(t) +
                    "<要素数>0 <テーブル利用率>0 " + "<テーブル利用バイト数>" +
                    std::to_string(PatternTableSize(t) * 4) + "\n\n";
    // The file is written in code page 932, so the UTF-8 text expected here is converted before
    // the bytes are compared.
    EXPECT_EQ(ReadBytes(Path("empty.txt")), Utf8ToCp932(expected));

    // One type 2 filling seen on instance 2 (h5 black) is drawn on instance 0 (a4).
    CRevBoard board =
        MakeEvalBoard("--------|--------|--------|--------|-------X|--------|--------|--------");
    set.m_aPart[2]->Register(board, 2, 1);
    ASSERT_TRUE(set.WriteTextFile(Path("one.txt")));
    std::string text = Cp932ToUtf8(ReadBytes(Path("one.txt")));
    std::string drawing = "・・・・・・・・\n・・・・・・・・\n・・・・・・・・\n●・・・・・・・\n"
                          "・・・・・・・・\n・・・・・・・・\n・・・・・・・・\n・・・・・・・・\n"
                          "  黒勝:2 白勝0\n\n";
    // Type 2 has four squares and so 256 slots of 4 bytes, 1024 in all; the one entry brings the
    // figure to 1044. The black win counts 2, as in Register.
    EXPECT_NE(
        text.find(
            "<TYPE>2<TYPE_NAME>対角線4<要素数>1 <テーブル利用率>0 <テーブル利用バイト数>1044\n\n" +
            drawing),
        std::string::npos);
}

TEST_F(PerfFileTest, UnwritablePathsReport) {
    CRevPerfSet set;
    // The parent folders do not exist and saving does not create them, so the file cannot be
    // opened.
    EXPECT_FALSE(set.SaveFile(Path("missing/dir/perf.dat")));
    EXPECT_FALSE(set.WriteTextFile(Path("missing/dir/perf.txt")));
    // Both failures must have reported before index 1, the message of the second call, is read.
    ASSERT_EQ(log.m_Texts.size(), 2u);
    EXPECT_EQ(log.m_Texts[1], "評価値テキストファイル(" + Path("missing/dir/perf.txt") +
                                  ")がオープンできませんでした。");
}

} // namespace
