/*
 * Checks CRevBoard, the bitboard Reversi board, mainly by playing it in lockstep with NaiveBoard,
 * which gets the same answers by stepping from cell to cell. The differential tests apply each
 * move to both boards, then ExpectSame compares the stored state and CompareQueries compares the
 * rule queries for both colours. The remaining tests pin exact values: edge lines, the empty list
 * from move 48, SetCells, Copy, the recorded put and undo, square names, the random generator and
 * perft counts. Several tests fill memory with a marker byte first, so that bytes a call did not
 * write stay recognisable. The random games use fixed seeds, so a failure can be repeated.
 */
#include "core/RevBoard.h"
#include "core/BoardText.h"
#include "core/Perft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// A plain cell-scanning board, written straight from the rules, that the
// bitboard CRevBoard is compared against.
struct NaiveBoard {
    // moveNo counts discs placed, not turns: it is always the number of discs minus 3 in a played
    // game, since a pass leaves it alone. The start has 4 discs and move number 1, a full board 64
    // discs and move number 61.
    int moveNo = 1, black = 2, white = 2;
    // 0 is empty, 1 black and 2 white, so 3 - c gives the other colour.
    int cell[64] = {};
    // Holds the empty squares in g_SquareOrder order, closed by 255. The contents mean something
    // only while list is true.
    int empty[64] = {};
    bool list = false;
    // Where HasMove found its move and where ListMoves starts. It is an index into empty while
    // list is true and a position in g_SquareOrder otherwise, so a value from one phase must not
    // be carried into the other.
    int found = 0;

    // Index d must name the same direction here and in the dr/dc tables of Run: -9 is one row up
    // and one column left, 7 one row down and one column left. Reordering one without the other
    // would let a walk leave its row.
    static constexpr int kDir[8] = {-9, -8, -7, -1, 1, 7, 8, 9};

    // Cells to the edge, the square itself included, found by stepping.
    static int Run(int s, int d) {
        static const int dr[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
        static const int dc[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
        // Counting starts at 1 for the square itself. From a1 the run along +1 is 8, and along -1
        // it is 1, which leaves Flips no cell to visit.
        int r = s / 8, c = s % 8, n = 1;
        while (true) {
            r += dr[d];
            c += dc[d];
            if (r < 0 || r > 7 || c < 0 || c > 7)
                return n;
            n++;
        }
    }

    void Init() {
        *this = NaiveBoard();
        cell[27] = cell[36] = 2;
        cell[28] = cell[35] = 1;
    }

    void LoadFrom(const CRevBoard& b) {
        moveNo = b.m_nMoveNo;
        black = b.m_nBlack;
        white = b.m_nWhite;
        for (int s = 0; s < 64; s++)
            cell[s] = b.m_cCell[s];
        list = b.m_bEmptyList != 0;
        // Copies up to and including the 255; the entries behind it have no meaning and are left
        // as they were.
        if (list)
            for (int i = 0; i < 64; i++)
                if ((empty[i] = b.m_cEmpty[i]) == 255)
                    break;
        found = b.m_nFound;
    }

    // Discs a move would flip, in the direction order; empty when illegal.
    std::vector<int> Flips(int s, int c) const {
        std::vector<int> flips;
        if (cell[s] != 0)
            return flips;
        for (int d = 0; d < 8; d++) {
            int n = Run(s, d);
            // k stays below the run length, so the index s + k * kDir[d] cannot leave the board or
            // slip into the neighbouring row.
            for (int k = 1; k < n; k++) {
                int v = cell[s + k * kDir[d]];
                if (v == 0)
                    break;
                // An own disc closes the line and the k - 1 cells before it are flipped. With k ==
                // 1 the neighbour is already own and nothing is added. Black on d3 (19) at the
                // start meets white on 27 and black on 35 along +8, so only 27 flips. A line that
                // hits an empty cell or the edge first adds nothing.
                if (v == c) {
                    for (int j = 1; j < k; j++)
                        flips.push_back(s + j * kDir[d]);
                    break;
                }
            }
        }
        return flips;
    }

    bool CanPut(int s, int c) const { return !Flips(s, c).empty(); }

    // Returns the number of flipped discs, and 0 for an illegal move, in which case no field is
    // touched. Flips must be gathered before any cell changes, because it reads the cells.
    int Put(int s, int c) {
        std::vector<int> flips = Flips(s, c);
        int f = static_cast<int>(flips.size());
        if (f == 0)
            return 0;
        for (int q : flips)
            cell[q] = c;
        cell[s] = c;
        moveNo++;
        (c == 1 ? black : white) += f + 1;
        (c == 1 ? white : black) -= f;
        if (list) {
            // The search needs no end check: a legal s was empty, and the list holds all empty
            // squares. The shift also moves the 255 down, so {5, 9, 12, 255} without 9 becomes {5,
            // 12, 255}.
            int i = 0;
            while (empty[i] != s)
                i++;
            for (; empty[i] != 255; i++)
                empty[i] = empty[i + 1];
        }
        // Built after the disc is on its cell, so the square just played is not in the list. From
        // then on the list is only shortened, by the block above. The test is >= and not ==,
        // because a board loaded without a list may already be past move 48.
        if (moveNo >= 48 && !list) {
            int n = 0;
            for (int p = 0; p < 64; p++)
                if (cell[g_SquareOrder[p]] == 0)
                    empty[n++] = g_SquareOrder[p];
            empty[n] = 255;
            list = true;
        }
        // An index found before the move says nothing about the new position, and building or
        // shortening the list shifts what it would refer to.
        found = 0;
        return f;
    }

    // Stores the index of the first legal move in found. When there is none, found keeps its old
    // value.
    bool HasMove(int c) {
        if (list) {
            for (int i = 0; empty[i] != 255; i++)
                if (CanPut(empty[i], c)) {
                    found = i;
                    return true;
                }
            return false;
        }
        for (int p = 0; p < 64; p++)
            if (cell[g_SquareOrder[p]] == 0 && CanPut(g_SquareOrder[p], c)) {
                found = p;
                return true;
            }
        return false;
    }

    // Covers the whole board or list whatever found says, unlike ListMoves.
    int CountMoves(int c) const {
        int n = 0;
        if (list) {
            for (int i = 0; empty[i] != 255; i++)
                n += CanPut(empty[i], c);
        } else {
            for (int s = 0; s < 64; s++)
                n += cell[s] == 0 && CanPut(s, c);
        }
        return n;
    }

    // first and second go in front without a legality check and without regard to found, and the
    // walk then skips them. -1 means not given. If both name the same square, it appears twice.
    std::vector<int> ListMoves(int c, int first, int second) const {
        std::vector<int> out;
        if (first != -1)
            out.push_back(first);
        if (second != -1)
            out.push_back(second);
        auto take = [&](int s) {
            if (CanPut(s, c) && (first == -1 || (s != first && s != second)))
                out.push_back(s);
        };
        if (list) {
            // Starting at found loses nothing after HasMove, since the entries before it were not
            // legal for that colour. After the colour or the position changes, found has to be
            // reset first.
            for (int i = found; empty[i] != 255; i++)
                take(empty[i]);
        } else {
            for (int p = found; p < 64; p++)
                take(g_SquareOrder[p]);
        }
        return out;
    }

    int DiffAfter(int s, int c) const {
        int f = static_cast<int>(Flips(s, c).size());
        if (f == 0)
            return black - white;
        // A move with f flips gives the mover f + 1 discs and takes f from the other side, so the
        // difference shifts by 2 * f + 1 in the mover's favour. Three flips by black add 7.
        return c == 1 ? black - white + 2 * f + 1 : black - white - 2 * f - 1;
    }

    int Around(int m) const {
        // Starts at 1 for m itself, then adds each listed empty square that touches m, diagonals
        // included. Needs the list, as it reads no cells.
        int n = 1;
        for (int i = 0; empty[i] != 255; i++) {
            int e = empty[i];
            if (e != m && std::abs(e % 8 - m % 8) <= 1 && std::abs(e / 8 - m / 8) <= 1)
                n++;
        }
        return n;
    }
};

std::vector<int> ListOf(const CRevBoard& b, int c, int first, int second) {
    int out[64];
    int n = b.ListMoves(out, c, first, second);
    return std::vector<int>(out, out + n);
}

// An ASSERT in a helper only leaves the helper, so callers wrap this and CompareQueries in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void ExpectSame(const CRevBoard& b, const NaiveBoard& n, const char* where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(b.m_nMoveNo, n.moveNo);
    ASSERT_EQ(b.m_nBlack, n.black);
    ASSERT_EQ(b.m_nWhite, n.white);
    for (int s = 0; s < 64; s++)
        ASSERT_EQ(b.m_cCell[s], n.cell[s]) << SquareName(s);
    ASSERT_EQ(b.m_bEmptyList != 0, n.list);
    if (n.list) {
        // Compared up to the shared 255 only; what lies behind the end may differ between the
        // boards.
        for (int i = 0;; i++) {
            ASSERT_EQ(b.m_cEmpty[i], n.empty[i]) << "list entry " << i;
            if (n.empty[i] == 255)
                break;
        }
    }
    ASSERT_EQ(b.m_nFound, n.found);
    // SyncBits runs on a copy so that b stays untouched. Its result must equal the bitboards b
    // already holds, which ties them to the cells.
    CRevBoard synced = b;
    synced.SyncBits();
    ASSERT_EQ(synced.m_bbBlack, b.m_bbBlack);
    ASSERT_EQ(synced.m_bbWhite, b.m_bbWhite);
}

// Every query of the rules on one position, for both colours.
void CompareQueries(const CRevBoard& b, const NaiveBoard& n, std::mt19937& rng) {
    for (int c = 1; c <= 2; c++) {
        uint64_t legal = 0;
        for (int s = 0; s < 64; s++) {
            // Occupied squares and squares that flip nothing are queried too. For them the
            // expected answers are CanPut 0, an empty mask and an unchanged difference.
            std::vector<int> flips = n.Flips(s, c);
            uint64_t mask = 0;
            for (int q : flips)
                mask |= 1ULL << q;
            ASSERT_EQ(b.CanPut(s, c), flips.empty() ? 0 : 1) << SquareName(s) << " colour " << c;
            ASSERT_EQ(b.FlipMask(s, c), mask) << SquareName(s) << " colour " << c;
            ASSERT_EQ(b.DiffAfter(s, c), n.DiffAfter(s, c)) << SquareName(s);
            if (!flips.empty())
                legal |= 1ULL << s;
        }
        ASSERT_EQ(b.LegalMask(c), legal);
        ASSERT_EQ(b.CountMoves(c), n.CountMoves(c));
        ASSERT_EQ(ListOf(b, c, -1, -1), n.ListMoves(c, -1, -1)) << "from m_nFound " << n.found;

        // After HasMove, the listing starts where HasMove found the first move.
        CRevBoard bh;
        // HasMove writes m_nFound, so it runs on copies and the boards under test keep their own
        // value.
        bh.Copy(b);
        NaiveBoard nh = n;
        ASSERT_EQ(bh.HasMove(c) != 0, nh.HasMove(c));
        ASSERT_EQ(bh.m_nFound, nh.found);
        std::vector<int> moves = nh.ListMoves(c, -1, -1);
        ASSERT_EQ(ListOf(bh, c, -1, -1), moves);
        // Any start is honoured: a list walk from a later position skips
        // the earlier squares.
        int length = 64;
        if (n.list)
            for (length = 0; n.empty[length] != 255; length++) {
            }
        CRevBoard bs;
        bs.Copy(b);
        NaiveBoard ns = n;
        // The remainder is taken over length + 1, so the start can also be the very end, where the
        // listing must come out empty.
        bs.m_nFound = ns.found = static_cast<int>(rng() % (length + 1));
        ASSERT_EQ(ListOf(bs, c, -1, -1), ns.ListMoves(c, -1, -1)) << "from " << ns.found;
        if (!moves.empty()) {
            // Both are drawn independently and can be the same square, so the repeated entry is
            // compared as well.
            int first = moves[rng() % moves.size()];
            int second = moves[rng() % moves.size()];
            ASSERT_EQ(ListOf(bh, c, first, -1), nh.ListMoves(c, first, -1));
            ASSERT_EQ(ListOf(bh, c, first, second), nh.ListMoves(c, first, second));
        }
    }
    if (n.list) {
        std::vector<int> moves;
        for (int i = 0; n.empty[i] != 255; i++)
            moves.push_back(n.empty[i]);
        uint8_t out[64];
        // out is indexed by square, not by position in moves. The fill makes a square that
        // CountAround failed to write show up as a wrong count.
        std::memset(out, 0xEE, sizeof out);
        ASSERT_EQ(b.CountAround(moves.data(), static_cast<int>(moves.size()), out), 1);
        for (int m : moves)
            ASSERT_EQ(out[m], n.Around(m)) << SquareName(m);
    }
}

CRevBoard FromCells(const char* picture) {
    // 64 characters, a1 first, row by row: '.' empty, 'X' black, 'O' white.
    CRevBoard b;
    // Init gives the board a defined state before the parse. A parse failure is only recorded, and
    // the board is still returned.
    b.Init();
    EXPECT_TRUE(ParseBoardText(picture, b)) << picture;
    return b;
}

// Builds a position from the named discs alone, without the four centre discs that Init would
// place.
CRevBoard OnEmptyBoard(std::initializer_list<int> black, std::initializer_list<int> white) {
    int8_t cells[64] = {};
    for (int s : black)
        cells[s] = BLACK;
    for (int s : white)
        cells[s] = WHITE;
    CRevBoard b;
    b.SetCells(cells);
    return b;
}

int Sq(const char* name) {
    return ParseSquare(name);
}

} // namespace

// ---------------------------------------------------------------------------
// The bitboard board against the plain one over seeded random games: every
// position, both colours, every square, passes and the empty list included.

TEST(RevBoardDifferential, RandomGamesMatchPlainScan) {
    std::mt19937 rng(20261215);
    int positions = 0, passes = 0, listPositions = 0;
    for (int game = 0; game < 150; game++) {
        CRevBoard b;
        b.Init();
        NaiveBoard n;
        n.Init();
        int c = BLACK;
        while (true) {
            ASSERT_NO_FATAL_FAILURE(ExpectSame(b, n, "position"));
            ASSERT_NO_FATAL_FAILURE(CompareQueries(b, n, rng));
            positions++;
            listPositions += n.list;

            // A move that is not legal changes nothing at all.
            int bad = static_cast<int>(rng() % 64);
            if (!n.CanPut(bad, c)) {
                // Compares the whole object, so a refused move may not even reset m_nFound or
                // touch the list.
                CRevBoard before = b;
                ASSERT_EQ(b.Put(bad, c), 0);
                ASSERT_EQ(std::memcmp(&before, &b, sizeof b), 0) << SquareName(bad);
            }

            std::vector<int> moves = n.ListMoves(c, -1, -1);
            NaiveBoard probe = n;
            // The walk must begin at the front, otherwise legal moves before found would be
            // missing and a pass could be taken too early.
            probe.found = 0;
            moves = probe.ListMoves(c, -1, -1);
            if (moves.empty()) {
                // The game ends only when neither side can move; if just one side is stuck, the
                // turn changes and the position is compared again for the same discs.
                if (probe.CountMoves(3 - c) == 0)
                    break;
                passes++;
                c = 3 - c;
                continue;
            }
            int m = moves[rng() % moves.size()];
            // Half the time play on a copy, as the search does.
            if (rng() % 2) {
                CRevBoard child;
                // The fill reaches every byte that Copy leaves unwritten. If a later move or query
                // used one of those, the boards would drift apart and a comparison would fail.
                std::memset(&child, 0x5A, sizeof child);
                child.Copy(b);
                b = child;
            }
            ASSERT_EQ(b.Put(m, c), n.Put(m, c)) << SquareName(m);
            c = 3 - c;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSame(b, n, "end of game"));
    }
    // These floors keep the test from passing on games that stop early or rarely reach the rare
    // paths. A full game has 61 positions, so 150 games give about 9150, of which the 14 from move
    // 48 to 61 make up about 2100.
    EXPECT_GT(positions, 8000);
    EXPECT_GT(passes, 10);
    EXPECT_GT(listPositions, 1500);
}

TEST(RevBoardDifferential, DenseRandomPositionsNeverWrap) {
    // Crowded boards with few empty squares put long runs against every edge.
    std::mt19937 rng(7);
    for (int round = 0; round < 400; round++) {
        char picture[65] = {};
        // Between 5 and 44 percent of the squares are empty. The zeroed 65th character ends the
        // string.
        int emptyPercent = 5 + static_cast<int>(rng() % 40);
        for (int s = 0; s < 64; s++) {
            int r = static_cast<int>(rng() % 100);
            picture[s] = r < emptyPercent ? '.' : (r % 2 ? 'X' : 'O');
        }
        CRevBoard b = FromCells(picture);
        // With the list off, the queries scan all 64 squares. If the move number is already 48 or
        // more, the first legal Put must then build the list on both boards, which ExpectSame
        // checks.
        b.m_bEmptyList = 0;
        b.m_nFound = 0;
        NaiveBoard n;
        n.LoadFrom(b);
        ASSERT_NO_FATAL_FAILURE(CompareQueries(b, n, rng)) << picture;
        for (int s = 0; s < 64; s++) {
            for (int c = 1; c <= 2; c++) {
                // Fresh copies for each try, so every square and colour is played from the same
                // position, legal or not.
                CRevBoard bb = b;
                NaiveBoard nn = n;
                ASSERT_EQ(bb.Put(s, c), nn.Put(s, c)) << picture << " " << SquareName(s);
                ASSERT_NO_FATAL_FAILURE(ExpectSame(bb, nn, picture));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The starting position and the first move.

TEST(RevBoard, StartingPosition) {
    CRevBoard b;
    b.Init();
    EXPECT_EQ(b.m_nMoveNo, 1);
    EXPECT_EQ(b.m_nBlack, 2);
    EXPECT_EQ(b.m_nWhite, 2);
    EXPECT_EQ(b.m_bEmptyList, 0);
    EXPECT_EQ(b.m_nFound, 0);
    EXPECT_EQ(b.m_cCell[Sq("d4")], WHITE);
    EXPECT_EQ(b.m_cCell[Sq("e5")], WHITE);
    EXPECT_EQ(b.m_cCell[Sq("e4")], BLACK);
    EXPECT_EQ(b.m_cCell[Sq("d5")], BLACK);

    std::vector<int> legal;
    for (int s = 0; s < 64; s++)
        if (b.CanPut(s, BLACK))
            legal.push_back(s);
    EXPECT_EQ(legal, (std::vector<int>{Sq("d3"), Sq("c4"), Sq("f5"), Sq("e6")}));
    EXPECT_EQ(ListOf(b, BLACK, -1, -1), (std::vector<int>{Sq("d3"), Sq("c4"), Sq("f5"), Sq("e6")}));
    EXPECT_EQ(b.CountMoves(BLACK), 4);
    EXPECT_EQ(b.CountMoves(WHITE), 4);
    EXPECT_EQ(b.HasMove(BLACK), 1);
    // d3 stands at position 24 of g_SquareOrder, which is why a scan for black stops there. This
    // is a place in that order, not the square number, which is 19.
    EXPECT_EQ(b.m_nFound, 24);
    EXPECT_EQ(ListOf(b, BLACK, -1, -1), (std::vector<int>{Sq("d3"), Sq("c4"), Sq("f5"), Sq("e6")}));
    // The remembered moves come first, unchecked, and are not repeated.
    EXPECT_EQ(ListOf(b, BLACK, Sq("f5"), Sq("c4")),
              (std::vector<int>{Sq("f5"), Sq("c4"), Sq("d3"), Sq("e6")}));
    EXPECT_EQ(ListOf(b, BLACK, Sq("e6"), -1),
              (std::vector<int>{Sq("e6"), Sq("d3"), Sq("c4"), Sq("f5")}));
    // The scan starts at m_nFound (position 27 lies between c4 and f5).
    b.m_nFound = 27;
    EXPECT_EQ(ListOf(b, BLACK, -1, -1), (std::vector<int>{Sq("f5"), Sq("e6")}));
    // d3 lies before position 27 but is still listed, since a remembered move does not depend on
    // the start of the scan.
    EXPECT_EQ(ListOf(b, BLACK, Sq("d3"), -1), (std::vector<int>{Sq("d3"), Sq("f5"), Sq("e6")}));
    b.m_nFound = 24;

    // Flips d4 only: black goes from 2 to 2 + 1 + 1 = 4 and white from 2 to 1.
    ASSERT_EQ(b.Put(Sq("d3"), BLACK), 1);
    EXPECT_EQ(b.m_cCell[Sq("d4")], BLACK);
    EXPECT_EQ(b.m_cCell[Sq("d3")], BLACK);
    EXPECT_EQ(b.m_nBlack, 4);
    EXPECT_EQ(b.m_nWhite, 1);
    EXPECT_EQ(b.m_nMoveNo, 2);
    EXPECT_EQ(b.m_nFound, 0);
}

TEST(RevBoard, HasMoveLeavesFoundAloneWhenThereIsNone) {
    // White has no disc left: neither colour can move.
    CRevBoard b = OnEmptyBoard({Sq("d4"), Sq("e4")}, {});
    // Any value other than 0 would do, so that both a reset and a stored index would be noticed.
    b.m_nFound = 17;
    EXPECT_EQ(b.HasMove(BLACK), 0);
    EXPECT_EQ(b.HasMove(WHITE), 0);
    EXPECT_EQ(b.m_nFound, 17);
}

TEST(RevBoard, RefusedMovesChangeNothing) {
    CRevBoard b;
    b.Init();
    int moves[] = {Sq("d3"), Sq("c3"), Sq("c4"), Sq("e3"), Sq("f4")}; // reach move 6
    int c = BLACK;
    for (int m : moves) {
        ASSERT_GT(b.Put(m, c), 0) << SquareName(m);
        c = 3 - c;
    }
    // A value Put would clear on success, so clearing it on a refused move breaks the comparison
    // below.
    b.m_nFound = 9;
    for (int s :
         {Sq("d4"), Sq("a1"), Sq("h8"), Sq("b7")}) { // occupied, then three that flip nothing
        CRevBoard before = b;
        EXPECT_EQ(b.Put(s, c), 0) << SquareName(s);
        EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0) << SquareName(s);
    }
}

// ---------------------------------------------------------------------------
// Edges: no scan looks past the board or wraps into the next row.

struct EdgeCase {
    const char* name;
    const char* square;
    std::vector<const char*> black, white;
    int flips; // for black on square
};

// Lets the test framework print the case by its name instead of as raw bytes.
void PrintTo(const EdgeCase& e, std::ostream* os) {
    *os << e.name;
}

class RevBoardEdge : public ::testing::TestWithParam<EdgeCase> {};

// The same expectation is put to the cell query, the whole-board mask and the move itself. Put
// comes last because it changes the board.
TEST_P(RevBoardEdge, FlipsOnlyOnTheBoard) {
    const EdgeCase& e = GetParam();
    int8_t cells[64] = {};
    for (const char* s : e.black)
        cells[Sq(s)] = BLACK;
    for (const char* s : e.white)
        cells[Sq(s)] = WHITE;
    CRevBoard b;
    b.SetCells(cells);
    const int s = Sq(e.square);
    EXPECT_EQ(b.CanPut(s, BLACK), e.flips > 0);
    EXPECT_EQ((b.LegalMask(BLACK) >> s) & 1, e.flips > 0 ? 1u : 0u);
    EXPECT_EQ(b.Put(s, BLACK), e.flips);
}

// The first eight cases put a white disc, and in seven of them a closing black disc, where index
// arithmetic would carry on past the edge: from b2 (9), -1 gives a2 (8) and then 7, which is h1.
// The full lines flip 6, the most one line can hold. several_lines_sum adds 1 (c4), 2 (d3, d2) and
// 2 (e5, f6). The names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Wraps, RevBoardEdge,
    ::testing::Values(
        EdgeCase{"b1_towards_a", "b1", {"c1"}, {"a1"}, 0},
        EdgeCase{"b2_minus1_reaches_h1", "b2", {"h1"}, {"a2"}, 0},
        EdgeCase{"h4_plus1_reaches_a5", "h4", {"b5"}, {"a5"}, 0},
        EdgeCase{"a2_minus1_reaches_h1", "a2", {"g1"}, {"h1"}, 0},
        EdgeCase{"a4_minus9_reaches_h2", "a4", {"g1"}, {"h2"}, 0},
        EdgeCase{"h4_plus9_reaches_a6", "h4", {"b7"}, {"a6"}, 0},
        EdgeCase{"h3_minus7_reaches_a3", "h3", {"b2"}, {"a3"}, 0},
        EdgeCase{"a5_plus7_reaches_h5", "a5", {"g6"}, {"h5"}, 0},
        EdgeCase{"a8_row_to_h8", "a8", {"h8"}, {"b8", "c8", "d8", "e8", "f8", "g8"}, 6},
        EdgeCase{"h1_column_to_h8", "h1", {"h8"}, {"h2", "h3", "h4", "h5", "h6", "h7"}, 6},
        EdgeCase{"a1_diagonal_to_h8", "a1", {"h8"}, {"b2", "c3", "d4", "e5", "f6", "g7"}, 6},
        EdgeCase{"h1_diagonal_to_a8", "h1", {"a8"}, {"g2", "f3", "e4", "d5", "c6", "b7"}, 6},
        EdgeCase{
            "run_to_edge_unbracketed", "a1", {}, {"b1", "c1", "d1", "e1", "f1", "g1", "h1"}, 0},
        EdgeCase{"all_directions",
                 "d4",
                 {"b2", "d2", "f2", "b4", "f4", "b6", "d6", "f6"},
                 {"c3", "d3", "e3", "c4", "e4", "c5", "d5", "e5"},
                 8},
        EdgeCase{"several_lines_sum", "d4", {"b4", "d1", "g7"}, {"c4", "d3", "d2", "e5", "f6"}, 5}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The empty list from move 48 on.

TEST(RevBoard, EmptyListFromMove48) {
    std::mt19937 rng(48);
    for (int game = 0; game < 20; game++) {
        CRevBoard b;
        b.Init();
        int c = BLACK;
        bool sawBuild = false;
        // Move number 61 means 64 discs, so the loop also ends when the board is full.
        while (b.m_nMoveNo <= 60) {
            int moves[64];
            b.m_nFound = 0;
            int n = b.ListMoves(moves, c, -1, -1);
            if (n == 0) {
                if (b.CountMoves(3 - c) == 0)
                    break;
                c = 3 - c;
                continue;
            }
            const int before = b.m_nMoveNo;
            b.Put(moves[rng() % n], c);
            c = 3 - c;
            EXPECT_EQ(b.m_bEmptyList, b.m_nMoveNo >= 48 ? 1 : 0);
            // The move from 47 to 48 builds the list. There are then 48 + 3 = 51 discs, leaving 13
            // empty squares.
            if (before == 47) {
                sawBuild = true;
                int len = 0;
                while (b.m_cEmpty[len] != 255)
                    len++;
                EXPECT_EQ(len, 13);
            }
            if (b.m_bEmptyList) {
                // The list is the empty cells in square order.
                std::vector<int> expected;
                for (int p = 0; p < 64; p++)
                    if (b.m_cCell[g_SquareOrder[p]] == EMPTY)
                        expected.push_back(g_SquareOrder[p]);
                std::vector<int> actual;
                for (int i = 0; b.m_cEmpty[i] != 255; i++)
                    actual.push_back(b.m_cEmpty[i]);
                ASSERT_EQ(actual, expected);

                // A copy carries the list; listing it gives the square-order list.
                CRevBoard copy;
                std::memset(&copy, 0, sizeof copy);
                copy.Copy(b);
                // With the flag cleared the same position is listed by scanning all squares.
                // m_nFound is 0 after Put, so it means the front in both forms and the two
                // listings can be compared.
                CRevBoard plain = b;
                plain.m_bEmptyList = 0;
                for (int side = 1; side <= 2; side++)
                    ASSERT_EQ(ListOf(copy, side, -1, -1), ListOf(plain, side, -1, -1));
            }
        }
        // A game that ended before move 48 had no list to build.
        EXPECT_TRUE(sawBuild || b.m_nMoveNo < 48);
    }
}

// A position set from its cells is the position as play left it: counts,
// move number, bitboards, the empty list from move 48 on and m_nFound, over
// whole random games; the cells may be the board's own.
TEST(RevBoard, SetCellsGivesThePositionAsPlayed) {
    std::mt19937 rng(61);
    for (int game = 0; game < 20; game++) {
        CRevBoard played;
        played.Init();
        int c = BLACK;
        for (;;) {
            CRevBoard set;
            // Nothing from before the call may survive into the result, so the board starts as
            // marker bytes.
            std::memset(&set, 0xAA, sizeof set);
            set.SetCells(played.m_cCell);
            // Here the source is the board's own cell array and all derived fields are spoiled, so
            // SetCells must work when reading and writing the same cells.
            CRevBoard own = played;
            own.m_nBlack = own.m_nWhite = own.m_nMoveNo = own.m_nFound = -1;
            own.m_bEmptyList = 0;
            own.m_bbBlack = own.m_bbWhite = 0;
            std::memset(own.m_cEmpty, 0xAA, sizeof own.m_cEmpty);
            own.SetCells(own.m_cCell);
            for (const CRevBoard* b : {&set, &own}) {
                ASSERT_EQ(std::memcmp(b->m_cCell, played.m_cCell, 64), 0);
                ASSERT_EQ(b->m_nBlack, played.m_nBlack);
                ASSERT_EQ(b->m_nWhite, played.m_nWhite);
                ASSERT_EQ(b->m_nMoveNo, played.m_nMoveNo);
                ASSERT_EQ(b->m_bbBlack, played.m_bbBlack);
                ASSERT_EQ(b->m_bbWhite, played.m_bbWhite);
                ASSERT_EQ(b->m_nFound, played.m_nFound);
                ASSERT_EQ(b->m_bEmptyList, played.m_bEmptyList) << "move " << played.m_nMoveNo;
                // Without a list m_cEmpty has no defined contents, so the loop does not run; with
                // one, it stops after the 255.
                for (int i = 0; played.m_bEmptyList && i < 64; i++) {
                    ASSERT_EQ(b->m_cEmpty[i], played.m_cEmpty[i]) << "list entry " << i;
                    if (played.m_cEmpty[i] == 255)
                        break;
                }
            }
            int moves[64];
            int n = played.ListMoves(moves, c, -1, -1);
            if (n == 0) {
                c = 3 - c;
                n = played.ListMoves(moves, c, -1, -1);
                if (n == 0)
                    break;
            }
            played.Put(moves[rng() % n], c);
            c = 3 - c;
        }
        // Makes sure that each game got far enough to compare positions with a list.
        ASSERT_GE(played.m_nMoveNo, 48);
    }
}

TEST(RevBoard, CopyCarriesListOnlyUpToItsEnd) {
    CRevBoard src;
    src.Init();
    src.m_bEmptyList = 1;
    // Not the true empty squares of this board; Copy is only expected to carry the entries up to
    // the 255.
    const uint8_t list[] = {0, 63, 1, 255};
    std::memcpy(src.m_cEmpty, list, sizeof list);
    src.m_nFound = 2;

    CRevBoard dst;
    std::memset(&dst, 0xAA, sizeof dst);
    dst.Copy(src);
    EXPECT_EQ(std::memcmp(dst.m_cEmpty, list, sizeof list), 0);
    // The marker bytes behind the end must still be there, which shows that Copy stopped at the
    // 255.
    for (size_t i = sizeof list; i < 64; i++)
        ASSERT_EQ(dst.m_cEmpty[i], 0xAA) << i;
    EXPECT_EQ(dst.m_nFound, 2);
    EXPECT_EQ(dst.m_bbBlack, src.m_bbBlack);
    EXPECT_EQ(std::memcmp(dst.m_cCell, src.m_cCell, 64), 0);

    // Without the list nothing of m_cEmpty is copied.
    src.m_bEmptyList = 0;
    std::memset(&dst, 0xAA, sizeof dst);
    dst.Copy(src);
    for (int i = 0; i < 64; i++)
        ASSERT_EQ(dst.m_cEmpty[i], 0xAA);

    // Onto itself: nothing changes.
    CRevBoard before = src;
    src.Copy(src);
    EXPECT_EQ(std::memcmp(&before, &src, sizeof src), 0);
}

// ---------------------------------------------------------------------------
// DiffAfter, GetWinner, CountAround.

TEST(RevBoard, DiffAfterOnLastEmptySquare) {
    // a1 empty; black on a1 flips b1 c1 d1 (e1 black); a2 and b2 black.
    // Black 40, white 23.
    char picture[65];
    std::memset(picture, 'X', 64);
    picture[64] = 0;
    picture[0] = '.';
    picture[1] = picture[2] = picture[3] = 'O';
    // Twenty white discs from a3 to d5. With b1, c1 and d1 that makes 23 white, and 64 - 1 - 23 =
    // 40 black.
    for (int s = 16; s < 36; s++)
        picture[s] = 'O';
    CRevBoard b = FromCells(picture);
    ASSERT_EQ(b.m_nBlack, 40);
    ASSERT_EQ(b.m_nWhite, 23);
    // Three flips shift the difference by 2 * 3 + 1 = 7, from 17 to 24. The real Put below has to
    // arrive at the same 24.
    EXPECT_EQ(b.DiffAfter(0, BLACK), 40 - 23 + 7);
    EXPECT_EQ(b.DiffAfter(0, WHITE), 40 - 23 - 5); // flips a2 (to a3) and b2 (to c3)
    EXPECT_EQ(b.DiffAfter(5, BLACK), 17);          // occupied: no change
    CRevBoard played = b;
    ASSERT_EQ(played.Put(0, BLACK), 3);
    EXPECT_EQ(played.m_nBlack - played.m_nWhite, 24);
}

TEST(RevBoard, GetWinner) {
    struct {
        int black, white, winner;
    } cases[] = {{32, 32, 0}, {33, 31, 1}, {31, 33, 2}, {0, 0, 0}, {1, 0, 1}};
    for (auto& c : cases) {
        CRevBoard b;
        b.Init();
        // Only the counts are changed, not the cells, so the winner has to come from the counts.
        b.m_nBlack = c.black;
        b.m_nWhite = c.white;
        EXPECT_EQ(b.GetWinner(), c.winner) << c.black << "-" << c.white;
    }
}

TEST(RevBoard, CountAround) {
    CRevBoard b;
    b.Init();
    const uint8_t list[] = {0, 63, 1, 255}; // a1, h8, b1 in square order
    std::memcpy(b.m_cEmpty, list, sizeof list);
    const int moves[] = {0, 1, 63};
    uint8_t out[64];
    std::memset(out, 9, sizeof out);

    b.m_bEmptyList = 0;
    // Without a list the call reports 0 and writes nothing to out.
    EXPECT_EQ(b.CountAround(moves, 3, out), 0);
    for (int i = 0; i < 64; i++)
        ASSERT_EQ(out[i], 9);

    b.m_bEmptyList = 1;
    EXPECT_EQ(b.CountAround(moves, 3, out), 1);
    // a1 and b1 touch, so each counts itself and the other. h8 has no listed neighbour and counts
    // 1. c1 was not asked for, so out[2] keeps its 9.
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[63], 1);
    EXPECT_EQ(out[2], 9);
}

// ---------------------------------------------------------------------------
// The make-and-unmake pair on c3.

TEST(RevBoard, PutRecordedListsFlipsDirectionByDirection) {
    // -9: b2 to a1; +1: d3 e3 to f3; +8: c4 to c5.
    CRevBoard b =
        OnEmptyBoard({Sq("a1"), Sq("f3"), Sq("c5")}, {Sq("b2"), Sq("d3"), Sq("e3"), Sq("c4")});
    b.m_nFound = 5;
    CRevBoard before = b;
    CRevBoard viaPut = b;
    ASSERT_EQ(viaPut.Put(Sq("c3"), BLACK), 4);

    FlipRecord record;
    ASSERT_EQ(b.PutRecorded(record), 4);
    EXPECT_EQ(record.m_nSquare, Sq("c3"));
    // Within one direction the far disc comes first, e3 before d3, the reverse of the order in
    // NaiveBoard::Flips. The list ends with -1.
    const int expected[] = {Sq("b2"), Sq("e3"), Sq("d3"), Sq("c4"), -1};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(record.m_nFlipped[i], expected[i]) << i;
    EXPECT_EQ(std::memcmp(b.m_cCell, viaPut.m_cCell, 64), 0);
    EXPECT_EQ(b.m_nBlack, viaPut.m_nBlack);
    EXPECT_EQ(b.m_nWhite, viaPut.m_nWhite);
    EXPECT_EQ(b.m_nMoveNo, viaPut.m_nMoveNo);
    EXPECT_EQ(b.m_bbBlack, viaPut.m_bbBlack);
    EXPECT_EQ(b.m_bbWhite, viaPut.m_bbWhite);
    // Unlike Put, PutRecorded leaves m_nFound as it was.
    EXPECT_EQ(b.m_nFound, 5);

    // Takes the flip count that PutRecorded returned. The whole object must be back to its earlier
    // bytes, m_nFound included.
    b.UndoRecorded(record, 4);
    EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);

    // Occupied c3: nothing happens.
    record.m_nSquare = 77;
    CRevBoard full = viaPut;
    EXPECT_EQ(full.PutRecorded(record), 0);
    EXPECT_EQ(record.m_nSquare, 77);
    EXPECT_EQ(std::memcmp(&full, &viaPut, sizeof full), 0);
}

TEST(RevBoard, PutRecordedRoundTripsOverRandomPositions) {
    std::mt19937 rng(3);
    int played = 0;
    for (int game = 0; game < 200; game++) {
        CRevBoard b;
        b.Init();
        int c = BLACK;
        // Between 5 and 44, so no empty list exists on these boards, before or after the move on
        // c3.
        const int stop = 5 + static_cast<int>(rng() % 40);
        while (b.m_nMoveNo < stop) {
            int moves[64];
            b.m_nFound = 0;
            int n = b.ListMoves(moves, c, -1, -1);
            if (n == 0)
                break;
            b.Put(moves[rng() % n], c);
            c = 3 - c;
        }
        CRevBoard before = b;
        CRevBoard viaPut = b;
        // Black plays c3 whoever's turn it is, since PutRecorded takes no colour. If c3 is taken
        // or flips nothing, both calls return 0 and the game is skipped.
        const int f = viaPut.Put(Sq("c3"), BLACK);
        FlipRecord record;
        ASSERT_EQ(b.PutRecorded(record), f);
        if (f == 0)
            continue;
        played++;
        EXPECT_EQ(std::memcmp(b.m_cCell, viaPut.m_cCell, 64), 0);
        EXPECT_EQ(b.m_bbBlack, viaPut.m_bbBlack);
        int listed = 0;
        while (record.m_nFlipped[listed] != -1)
            listed++;
        EXPECT_EQ(listed, f);
        b.UndoRecorded(record, f);
        ASSERT_EQ(std::memcmp(&b, &before, sizeof b), 0);
    }
    EXPECT_GT(played, 20);
}

// ---------------------------------------------------------------------------
// Square order, names, random numbers, perft.

TEST(RevBoard, SquareOrderByName) {
    const char* names = "a1h1a8h8c1f1a3h3a6h6c8f8c3f3c6f6d1e1a4h4a5h5d8e8d3e3c4f4c5f5d6e6"
                        "d2e2b4g4b5g5d7e7c2f2b3g3b6g6c7f7b1g1a2h2a7h7b8g8b2g2b7g7d4e4d5e5";
    bool seen[64] = {};
    for (int p = 0; p < 64; p++) {
        EXPECT_EQ(SquareName(g_SquareOrder[p]), std::string(names + 2 * p, 2)) << p;
        // g_SquarePos is the inverse of g_SquareOrder, so changing one table means changing the
        // other.
        EXPECT_EQ(g_SquarePos[g_SquareOrder[p]], p);
        seen[g_SquareOrder[p]] = true;
    }
    // 64 positions that reach 64 different squares make the order a permutation: no square is
    // missing or repeated.
    EXPECT_EQ(std::count(seen, seen + 64, true), 64);
}

TEST(RevBoard, SquareNames) {
    EXPECT_EQ(SquareName(37), "f5");
    EXPECT_EQ(SquareName(0), "a1");
    EXPECT_EQ(SquareName(63), "h8");
    for (int s = 0; s < 64; s++)
        EXPECT_EQ(ParseSquare(SquareName(s).c_str()), s);
    EXPECT_EQ(ParseSquare("F5"), 37);
    // Only the first two characters are read, so a string of several moves yields its first one:
    // c3 is 2 * 8 + 2 = 18.
    EXPECT_EQ(ParseSquare("c3D4"), 18);
    for (const char* bad : {"", "f", "i1", "a0", "a9", "5f", " f5", "@1"})
        EXPECT_EQ(ParseSquare(bad), -1) << bad;
    EXPECT_EQ(ParseSquare(nullptr), -1);
}

TEST(RandomGenerator, SequenceFromStateOne) {
    // The generator state is global, so it is saved here and put back at the end to leave other
    // users of it undisturbed.
    const uint32_t saved = GetRandomState();
    SetRandomState(1);
    EXPECT_EQ(NextRandom(), 16838);
    // The state steps as state * 1103515245 + 12345 modulo 2^32, and the result is bits 16 to 30
    // of the new state: 1103527590 >> 16 is 16838.
    EXPECT_EQ(GetRandomState(), 1103527590u);
    EXPECT_EQ(NextRandom(), 5758);
    EXPECT_EQ(NextRandom(), 10113);
    SetRandomState(0xFFFFFFFFu);
    EXPECT_EQ(NextRandom(),
              static_cast<int>(((0xFFFFFFFFu * 1103515245u + 12345u) >> 16) & 0x7FFF));
    SetRandomState(saved);
}

struct PerftCase {
    int depth;
    uint64_t count;
};

void PrintTo(const PerftCase& p, std::ostream* os) {
    *os << "perft " << p.depth << " = " << p.count;
}

class RevBoardPerft : public ::testing::TestWithParam<PerftCase> {};

TEST_P(RevBoardPerft, CountsFromStart) {
    CRevBoard b;
    // Each depth starts from a fresh board. Depth 0 counts the position itself as one leaf.
    b.Init();
    EXPECT_EQ(Perft(b, BLACK, GetParam().depth), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Known, RevBoardPerft,
                         ::testing::Values(PerftCase{0, 1}, PerftCase{1, 4}, PerftCase{2, 12},
                                           PerftCase{3, 56}, PerftCase{4, 244}, PerftCase{5, 1396},
                                           PerftCase{6, 8200}, PerftCase{7, 55092},
                                           PerftCase{8, 390216}, PerftCase{9, 3005288}),
                         [](const ::testing::TestParamInfo<PerftCase>& info) {
                             return "Depth" + std::to_string(info.param.depth);
                         });

TEST(RevBoardPerft, PassIsAPlyAndFinishedGameIsOneLeaf) {
    // Black has no move; white has one, d1, after which black has no disc.
    CRevBoard pass = OnEmptyBoard({Sq("c1")}, {Sq("a1"), Sq("b1")});
    ASSERT_EQ(pass.CountMoves(BLACK), 0);
    ASSERT_EQ(pass.CountMoves(WHITE), 1);
    EXPECT_EQ(Perft(pass, BLACK, 1), 1u); // the pass
    EXPECT_EQ(Perft(pass, BLACK, 2), 1u); // pass, then d1
    // After d1 no black disc is left, so neither side can move, and the finished game counts once
    // however much depth remains.
    EXPECT_EQ(Perft(pass, BLACK, 5), 1u); // then the game is over
    CRevBoard over = OnEmptyBoard({Sq("a1"), Sq("h8")}, {});
    EXPECT_EQ(Perft(over, WHITE, 3), 1u);
}

// IsConsistent accepts every board play leaves and refuses each broken
// invariant: a cell of no colour, a bitboard or a count out of step with the
// cells, a wrong move number, an empty list missing a square or holding a
// taken one.
TEST(RevBoard, IsConsistentRefusesEachBrokenInvariant) {
    std::mt19937 rng(7);
    CRevBoard played;
    played.Init();
    for (int c = BLACK; played.m_nMoveNo < 50; c = Opponent(c)) {
        ASSERT_TRUE(played.IsConsistent()) << "move " << played.m_nMoveNo;
        int moves[64];
        const int n = played.ListMoves(moves, c, -1, -1);
        if (n > 0)
            played.Put(moves[rng() % n], c);
        else if (!played.HasMove(Opponent(c)))
            break;
    }
    // The last two cases damage m_cEmpty, which counts only while the list is in use.
    ASSERT_TRUE(played.m_bEmptyList);
    ASSERT_TRUE(played.IsConsistent());
    // Finds the lowest occupied square, for the cases that need a square with a disc on it.
    int taken = 0;
    while (played.m_cCell[taken] == EMPTY)
        taken++;
    const struct {
        const char* name;
        // BitsMatchCells looks only at the bitboards against the cells, so it must still accept a
        // wrong count, move number or list, while IsConsistent refuses all of them.
        bool bitsStillMatch; // only the bookkeeping is broken
        void (*breakIt)(CRevBoard&, int taken);
    } cases[] = {
        {"cell of no colour", false, [](CRevBoard& b, int t) { b.m_cCell[t] = 3; }},
        {"cell without its bit", false,
         [](CRevBoard& b, int t) { b.m_cCell[t] = Opponent(b.m_cCell[t]); }},
        {"black count", true, [](CRevBoard& b, int) { b.m_nBlack++; }},
        {"white bitboard", false, [](CRevBoard& b, int) { b.m_bbWhite ^= 1; }},
        {"move number", true, [](CRevBoard& b, int) { b.m_nMoveNo--; }},
        {"empty list short", true, [](CRevBoard& b, int) { b.m_cEmpty[0] = 255; }},
        {"empty list with a taken square", true,
         [](CRevBoard& b, int t) { b.m_cEmpty[0] = static_cast<uint8_t>(t); }},
    };
    for (const auto& c : cases) {
        // Every case damages its own copy, so exactly one invariant is broken at a time.
        CRevBoard b = played;
        c.breakIt(b, taken);
        EXPECT_FALSE(b.IsConsistent()) << c.name;
        EXPECT_EQ(b.BitsMatchCells(), c.bitsStillMatch) << c.name;
    }
}
