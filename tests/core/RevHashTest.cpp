// The transposition table: keys, probing chains, the store and probe rules.
#include <gtest/gtest.h>

#include <memory>

#include "core/RevBoard.h"
#include "engine/RevHash.h"

namespace {

// Each test gets a freshly allocated table and the start position. The tests follow the table's
// own protocol: Lookup answers a slot of 0 or more for a known position and -1 - slot for a free
// one, Store takes that answer together with the key, and Probe reads the entry it points to.
class RevHashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The constructor draws the keys from this generator, so the seed has to be set before the
        // table is made; otherwise the keys would depend on what ran before.
        SetRandomState(12345);
        m_pHash = std::make_unique<CRevHash>();
        m_pHash->Allocate();
        m_Board.Init();
    }

    // A position that differs from the start by one extra black disc on s.
    CRevBoard WithDisc(int s, int colour = BLACK) {
        CRevBoard b;
        b.Init();
        b.m_cCell[s] = static_cast<int8_t>(colour);
        // Writing a cell directly changes m_cCell alone; handing the array back through SetCells
        // lets the board rebuild what it keeps besides the cells.
        b.SetCells(b.m_cCell);
        return b;
    }

    // The home slot of a position, where its probing chain begins. The modulus is taken unsigned
    // because h can exceed the range of int, and it needs the size set by Allocate: before that
    // m_nSize is -1.
    int Slot(const CRevBoard& b, int colour) {
        uint32_t h, k;
        m_pHash->Keys(b, colour, h, k);
        return static_cast<int>(h % static_cast<uint32_t>(m_pHash->m_nSize));
    }

    // Stores an entry for the start position, black to move.
    void StoreStart(int value, int cut, int start, int move, int final) {
        // Looking up first means a repeated call finds the entry again and updates it in place,
        // which the ordering and full-table tests rely on.
        uint32_t k;
        int probe = m_pHash->Lookup(m_Board, BLACK, k);
        m_pHash->Store(m_Board, BLACK, value, cut, start, move, final, probe, k, 1);
    }

    std::unique_ptr<CRevHash> m_pHash;
    CRevBoard m_Board;
};

TEST_F(RevHashTest, KeysComeFromTheGeneratorSquareBySquare) {
    SetRandomState(777);
    CRevHash hash;
    // Rewinding to the same seed replays the four draws per square that the constructor made.
    SetRandomState(777);
    for (int s = 0; s < 64; s++) {
        // Declarators are initialised from left to right, so the draws keep their order; calls
        // written inside one product would have no fixed order.
        uint32_t r1 = NextRandom(), r2 = NextRandom(), r3 = NextRandom(), r4 = NextRandom();
        EXPECT_EQ(hash.m_nKeyA[s], (r1 * r2) & 0x7FFFFFFFu) << s;
        EXPECT_EQ(hash.m_nKeyB[s], (r3 * r4) & 0x7FFFFFFFu) << s;
    }
    EXPECT_EQ(hash.m_nSize, -1);
}

TEST_F(RevHashTest, KeysAreColourPlusWeightedCells) {
    uint32_t h, k;
    // White contributes 2 as the colour term, where black would contribute 1. The sums wrap modulo
    // 2^32.
    m_pHash->Keys(m_Board, WHITE, h, k);
    uint32_t eh = 2, ek = 2;
    for (int s = 0; s < 64; s++) {
        eh += static_cast<uint32_t>(m_Board.m_cCell[s]) * m_pHash->m_nKeyA[s];
        ek += static_cast<uint32_t>(m_Board.m_cCell[s]) * m_pHash->m_nKeyB[s];
    }
    EXPECT_EQ(h, eh);
    EXPECT_EQ(k, ek);
}

TEST_F(RevHashTest, ClearedTableAnswersTheFreeSlot) {
    EXPECT_EQ(m_pHash->m_nSize, 1 << 20);
    StoreStart(3, 10, -10, 37, 1);
    EXPECT_EQ(m_pHash->m_nCount, 1);
    m_pHash->Clear();
    uint32_t k;
    // The -1 offset keeps a free slot distinct from a found one even at slot 0: slot 0 is answered
    // as -1, slot 5 as -6.
    EXPECT_EQ(m_pHash->Lookup(m_Board, BLACK, k), -1 - Slot(m_Board, BLACK));
    EXPECT_EQ(m_pHash->GetFillRate(), 0);
    EXPECT_EQ(m_pHash->m_nCount, 0);
}

TEST_F(RevHashTest, ColourToMoveMakesSeparateEntries) {
    uint32_t kb, kw;
    int pb = m_pHash->Lookup(m_Board, BLACK, kb);
    m_pHash->Store(m_Board, BLACK, 4, 10, -10, 19, 1, pb, kb, 1);
    // The cells are the same, so white's keys differ from black's by the colour term alone, 2
    // against 1, and its home slot is the one right after black's.
    int pw = m_pHash->Lookup(m_Board, WHITE, kw);
    ASSERT_LT(pw, 0) << "white to move must not find black's entry";
    m_pHash->Store(m_Board, WHITE, -6, -10, 10, 26, 1, pw, kw, 1);
    EXPECT_EQ(m_pHash->m_nCount, 2);
    int sb = m_pHash->Lookup(m_Board, BLACK, kb);
    int sw = m_pHash->Lookup(m_Board, WHITE, kw);
    ASSERT_GE(sb, 0);
    ASSERT_GE(sw, 0);
    EXPECT_NE(sb, sw);
    EXPECT_EQ(m_pHash->m_pEntry[sb].m_cValue, 4);
    EXPECT_EQ(m_pHash->m_pEntry[sw].m_cValue, -6);
}

// With the index keys zeroed every position of one colour lands on the same
// slot; the chain runs on to the following slots and wraps after the last.
TEST_F(RevHashTest, CollisionsChainToTheNextSlotsAndWrap) {
    for (int s = 0; s < 64; s++)
        m_pHash->m_nKeyA[s] = 0;
    // For black to move the index is 1 + 1 * 1048574 = 1048575, the last slot of 1048576.
    m_pHash->m_nKeyA[0] = static_cast<uint32_t>(m_pHash->m_nSize - 2); // a1 black: slot size - 1
    // Three positions with a black a1 and different other cells.
    CRevBoard chain[3] = {WithDisc(0), WithDisc(1), WithDisc(2)};
    // A black a1 in all three boards gives them the same home slot; the untouched m_nKeyB still
    // tells them apart.
    for (CRevBoard& b : chain) {
        b.m_cCell[0] = BLACK;
        b.SetCells(b.m_cCell);
    }
    int expected[3] = {m_pHash->m_nSize - 1, 0, 1};
    for (int i = 0; i < 3; i++) {
        uint32_t k;
        int probe = m_pHash->Lookup(chain[i], BLACK, k);
        // The free slots come back as -1048576, -1 and -2.
        ASSERT_EQ(probe, -1 - expected[i]) << i;
        m_pHash->Store(chain[i], BLACK, i, 10, -10, 20 + i, 1, probe, k, 1);
    }
    for (int i = 0; i < 3; i++) {
        uint32_t k;
        int slot = m_pHash->Lookup(chain[i], BLACK, k);
        EXPECT_EQ(slot, expected[i]) << i;
        EXPECT_EQ(m_pHash->m_pEntry[slot].m_cValue, i);
    }
}

TEST_F(RevHashTest, FullTableUpdatesButAddsNothing) {
    StoreStart(0, 10, -10, 19, 0);
    CRevBoard other = WithDisc(0);
    uint32_t k;

    // 943,718 entries is 89% by the integer fill rate: a new entry still goes in.
    m_pHash->m_nCount = 943718;
    // The counter is set by hand to avoid storing that many positions. 943718 * 100 / 1048576 is
    // just under 90 and truncates to 89; with 943719 it just passes 90.
    EXPECT_EQ(m_pHash->GetFillRate(), 89);
    EXPECT_FALSE(m_pHash->IsFull());
    // The last argument 0 says that no lookup result is passed, so Store has to find the slot and
    // key itself.
    m_pHash->Store(other, BLACK, 1, 10, -10, 26, 1, 0, 0, 0);
    EXPECT_GE(m_pHash->Lookup(other, BLACK, k), 0);
    EXPECT_EQ(m_pHash->m_nCount, 943719);

    // One more is 90%: new positions are dropped, known ones still updated.
    EXPECT_TRUE(m_pHash->IsFull());
    CRevBoard third = WithDisc(7);
    int probe = m_pHash->Lookup(third, BLACK, k);
    // Lookup did offer a free slot here; Store is what refuses it, and the count stays.
    m_pHash->Store(third, BLACK, 1, 10, -10, 26, 1, probe, k, 1);
    EXPECT_LT(m_pHash->Lookup(third, BLACK, k), 0);
    EXPECT_EQ(m_pHash->m_nCount, 943719);

    StoreStart(7, 10, -10, 44, 1);
    int slot = m_pHash->Lookup(m_Board, BLACK, k);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(m_pHash->m_pEntry[slot].m_cValue, 7);
    EXPECT_EQ(m_pHash->m_pEntry[slot].m_cMove, 44 | HASH_VALUE_BIT);
}

TEST_F(RevHashTest, OrderingEntriesKeepTheFormerBestAsSecondMove) {
    uint32_t k;
    StoreStart(5, 10, -10, 19, 0);
    int slot = m_pHash->Lookup(m_Board, BLACK, k);
    ASSERT_GE(slot, 0);
    // A reference is enough because the later stores of this position rewrite the same slot.
    const CRevHashEntry& e = m_pHash->m_pEntry[slot];
    EXPECT_EQ(e.m_cValue, -1) << "a new ordering entry has no second move";
    EXPECT_EQ(e.m_cMove, 19);

    StoreStart(5, 10, -10, 26, 0); // another best: 19 becomes the second move
    EXPECT_EQ(e.m_cMove, 26);
    EXPECT_EQ(e.m_cValue, 19);
    StoreStart(5, 10, -10, 26, 0); // the same best keeps it
    EXPECT_EQ(e.m_cMove, 26);
    EXPECT_EQ(e.m_cValue, 19);
    EXPECT_EQ(m_pHash->m_nCount, 1);

    int x = 0, h1, h2;
    EXPECT_FALSE(m_pHash->Probe(slot, BLACK, x, 10, 1, h1, h2));
    EXPECT_EQ(h1, 26);
    EXPECT_EQ(h2, 19);
    EXPECT_EQ(x, 0) << "an ordering entry never gives a value";

    StoreStart(9, 20, -4, 37, 1); // the final iteration makes it a value entry
    EXPECT_EQ(e.m_cMove, 37 | HASH_VALUE_BIT);
    EXPECT_EQ(e.m_cValue, 9);
    EXPECT_EQ(e.m_cBound, 20);
    EXPECT_EQ(e.m_cStart, -4);
    EXPECT_FALSE(m_pHash->Probe(slot, BLACK, x, 10, 0, h1, h2))
        << "earlier iterations read moves only";
    // The move is answered without its value bit. There is no second move, since m_cValue now
    // holds the value 9.
    EXPECT_EQ(h1, 37);
    EXPECT_EQ(h2, -1);
}

TEST_F(RevHashTest, ProbeOfAFreeSlotGivesNoMoves) {
    uint32_t k;
    int slot = m_pHash->Lookup(m_Board, BLACK, k);
    int x = 3, h1 = 5, h2 = 5;
    // The negative answer of Lookup goes straight into Probe, which must overwrite both hints and
    // leave x alone.
    EXPECT_FALSE(m_pHash->Probe(slot, BLACK, x, 10, 1, h1, h2));
    EXPECT_EQ(h1, -1);
    EXPECT_EQ(h2, -1);
    EXPECT_EQ(x, 3);
}

// Black maximises, so its start lies below its cut; white minimises, so the white cases are the
// black ones with the signs turned.
struct ProbeCase {
    const char* name;
    int value, bound, start; // stored value entry
    int colour, x, cut;      // the node reading it
    bool answers;
    int xAfter; // the answer, or the start value the node searches on from
};

class RevHashProbeTest : public RevHashTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(RevHashProbeTest, ValueEntryRules) {
    const ProbeCase& p = GetParam();
    uint32_t k;
    int probe = m_pHash->Lookup(m_Board, p.colour, k);
    // The final flag makes this a value entry, with move 44 as the hint expected whether or not
    // the probe answers.
    m_pHash->Store(m_Board, p.colour, p.value, p.bound, p.start, 44, 1, probe, k, 1);
    int slot = m_pHash->Lookup(m_Board, p.colour, k);
    int x = p.x, h1, h2;
    EXPECT_EQ(m_pHash->Probe(slot, p.colour, x, p.cut, 1, h1, h2), p.answers);
    EXPECT_EQ(x, p.xAfter);
    EXPECT_EQ(h1, 44);
    EXPECT_EQ(h2, -1);
}

// An exact 9 is clipped to the window: 2 to 6 gives 6, 10 to 30 gives 10, 2 to 30 gives 9. A lower
// bound of 12 against cut 20 settles nothing, but lifts the start from 0 to 12.
INSTANTIATE_TEST_SUITE_P(
    RevHash, RevHashProbeTest,
    ::testing::Values(
        // e equals its start: black's value is at most e.
        ProbeCase{"UpperBoundCuts", 5, 20, 5, BLACK, 7, 30, true, 7},
        ProbeCase{"UpperBoundSearchesOn", 5, 20, 5, BLACK, 3, 30, false, 3},
        ProbeCase{"WhiteLowerBoundCuts", -5, -20, -5, WHITE, -7, -30, true, -7},
        ProbeCase{"WhiteLowerBoundSearchesOn", -5, -20, -5, WHITE, -3, -30, false, -3},
        // e equals its cut: black's value is at least e.
        ProbeCase{"LowerBoundCuts", 12, 12, -4, BLACK, 0, 10, true, 10},
        ProbeCase{"LowerBoundRaisesStart", 12, 12, -4, BLACK, 0, 20, false, 12},
        ProbeCase{"WhiteUpperBoundCuts", -12, -12, 4, WHITE, 0, -10, true, -10},
        ProbeCase{"WhiteUpperBoundLowersStart", -12, -12, 4, WHITE, 0, -20, false, -12},
        // exact values
        ProbeCase{"ExactClippedToCut", 9, 20, -4, BLACK, 2, 6, true, 6},
        ProbeCase{"ExactBelowStart", 9, 20, -4, BLACK, 10, 30, true, 10},
        ProbeCase{"ExactInside", 9, 20, -4, BLACK, 2, 30, true, 9},
        ProbeCase{"WhiteExactClippedToCut", -9, -20, 4, WHITE, -2, -6, true, -6},
        ProbeCase{"WhiteExactAboveStart", -9, -20, 4, WHITE, -10, -30, true, -10},
        ProbeCase{"WhiteExactInside", -9, -20, 4, WHITE, -2, -30, true, -9}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

// The keys a search updates move by move equal the keys computed afresh.
TEST_F(RevHashTest, IncrementalKeysFollowPlayedMoves) {
    // The keys are already drawn by now, so this seed decides just the moves of the game.
    SetRandomState(99);
    CRevBoard b;
    b.Init();
    int colour = BLACK;
    uint32_t h, k;
    m_pHash->Keys(b, colour, h, k);
    int played = 0;
    // A played move resets the count, so the game ends on two passes in a row.
    for (int passes = 0; passes < 2;) {
        int moves[64];
        int n = b.ListMoves(moves, colour, -1, -1);
        if (n == 0) {
            passes++;
            // A pass changes the colour term alone: +1 from black to white, and -1 from white to
            // black, which as an unsigned addition wraps to the right result.
            h += static_cast<uint32_t>(3 - 2 * colour); // colour -> 3 - colour
            k += static_cast<uint32_t>(3 - 2 * colour);
            colour = 3 - colour;
            continue;
        }
        passes = 0;
        int s = moves[NextRandom() % n];
        // The flips must be taken before Put, while the square is still empty and the discs are
        // unturned.
        uint64_t flips = b.FlipMask(s, colour);
        ASSERT_NE(flips, 0u);
        b.Put(s, colour);
        m_pHash->AddMove(h, k, s, colour, flips, 3 - colour);
        colour = 3 - colour;
        uint32_t eh, ek;
        m_pHash->Keys(b, colour, eh, ek);
        ASSERT_EQ(h, eh) << "after move " << played;
        ASSERT_EQ(k, ek) << "after move " << played;
        played++;
    }
    // Guards against a game that ends early and would check few updates.
    EXPECT_GT(played, 40);
}

} // namespace
