// CRevBoard: one Reversi position - the 64 cells, the disc counts, the move
// number and, from move 48 on, the list of empty squares in square order.
// It answers the rules (legal moves, flips, passes) and plays moves. It is a
// plain value that owns no memory; the search copies it, never undoes it.
// The board keeps no side to move: callers keep the colour beside it.
//
// Squares are 0-63, index = (row - 1) * 8 + column, a1 = 0, h8 = 63.
// Colours: 0 empty, 1 black (moves first), 2 white; Opponent(c) is the other.
//
// Beside the cells the board keeps one bitboard per colour (bit s = square s).
// Every operation here keeps them in step with m_cCell. A position set up
// square by square (read from text, built by a test) goes in through
// SetCells, which derives everything else from the cells. Code that writes
// m_cCell directly and keeps counts of its own (a record file's board) must
// call SyncBits() afterwards, before any rule operation is asked.
#pragma once

#include <cstdint>
#include <string>

#include "core/BitKernel.h"

enum { EMPTY = 0, BLACK = 1, WHITE = 2 };

// The other colour: BLACK for WHITE and WHITE for BLACK.
constexpr int Opponent(int c) {
    return 3 - c;
}

// A move of black on c3 with the squares it turned, for the make-and-unmake
// benchmark (PutRecorded / UndoRecorded).
struct FlipRecord {
    int m_nSquare;
    int m_nFlipped[24]; // ended by -1
};

class CRevBoard {
  public:
    int32_t m_nMoveNo;    // 1 at the start; discs on the board minus 3
    int32_t m_nBlack;     // number of black discs
    int32_t m_nWhite;     // number of white discs
    int8_t m_cCell[64];   // 0 empty, 1 black, 2 white
    uint8_t m_cEmpty[64]; // empty squares in square order, ended by 255
    int32_t m_bEmptyList; // 1 while m_cEmpty is valid
    int32_t m_nFound;     // where the last successful HasMove found a move

    // Mirrors of m_cCell: bit s set when square s holds that colour.
    uint64_t m_bbBlack;
    uint64_t m_bbWhite;

    void Init();
    void Copy(const CRevBoard& other);
    int CanPut(int s, int c) const;
    int Put(int s, int c);
    int HasMove(int c);
    int CountMoves(int c) const;
    int ListMoves(int* out, int c, int first, int second) const;
    int DiffAfter(int s, int c) const;
    int GetWinner() const;
    int CountAround(const int* moves, int n, uint8_t* out) const;

    int PutRecorded(FlipRecord& record);
    void UndoRecorded(const FlipRecord& record, int f);

    // Sets the position to cells (64 colours, a1 ... h8; cells may be m_cCell
    // itself) and derives the rest from them as play would have left it: the
    // disc counts, the move number (discs minus 3), the empty list from move
    // 48 on, m_nFound 0 and the bitboards.
    void SetCells(const int8_t* cells);

    // Whether the board keeps its invariants: cells of the three colours,
    // the bitboards and the disc counts agreeing with them, the move number
    // the discs minus 3, and a valid empty list holding exactly the empty
    // squares in the order of g_SquareOrder. SetCells asserts it (in builds
    // with assertions on).
    bool IsConsistent() const;
    // The part play relies on: every cell a colour and the bitboards its
    // mirror. Put asserts it.
    bool BitsMatchCells() const;

    // Recomputes m_bbBlack / m_bbWhite from m_cCell. Touches nothing else.
    void SyncBits();

    // Fast helpers for the search. They read only the bitboards.
    uint64_t Bits(int c) const { return c == BLACK ? m_bbBlack : m_bbWhite; }
    // Every square where c may move (bit s set = CanPut(s, c) would answer 1).
    uint64_t LegalMask(int c) const;
    // LegalMask(BLACK) and LegalMask(WHITE) together, for the same cost as one.
    void LegalMasks(uint64_t& black, uint64_t& white) const;
    // The discs that Put(s, c) would turn; 0 when the move is not legal
    // (an occupied square also answers 0).
    uint64_t FlipMask(int s, int c) const;

  private:
    // After a disc is placed on s: drops s from the empty list, or builds the
    // list once the move number has reached 48.
    void UpdateEmptyList(int s);
    // Lists the empty squares of m_cCell in g_SquareOrder and marks the list valid.
    void BuildEmptyList();
};

inline uint64_t CRevBoard::LegalMask(int c) const {
    return c == BLACK ? BitKernel::Moves(m_bbBlack, m_bbWhite)
                      : BitKernel::Moves(m_bbWhite, m_bbBlack);
}

inline void CRevBoard::LegalMasks(uint64_t& black, uint64_t& white) const {
    BitKernel::MovesBoth(m_bbBlack, m_bbWhite, black, white);
}

// The fixed order in which moves are generated: corners first, centre last.
// A constant expression, so the board's tables can be built from it at compile time.
inline constexpr int g_SquareOrder[64] = {
    0,  7,  56, 63, 2,  5,  16, 23, 40, 47, 58, 61, 18, 21, 42, 45, 3,  4,  24, 31, 32, 39,
    59, 60, 19, 20, 26, 29, 34, 37, 43, 44, 11, 12, 25, 30, 33, 38, 51, 52, 10, 13, 17, 22,
    41, 46, 50, 53, 1,  6,  8,  15, 48, 55, 57, 62, 9,  14, 49, 54, 27, 28, 35, 36,
};
// g_SquarePos[s] is the position of square s in g_SquareOrder.
extern const int (&g_SquarePos)[64];

// Number of set bits.
inline int PopCount(uint64_t b) {
    return __builtin_popcountll(b); // one instruction on x86-64-v2 and later
}

// "f5" <-> 37. SquareName answers lower case; ParseSquare reads the first two
// characters of text, accepts either case and answers -1 when they are not a
// square (characters after the first two are not looked at).
std::string SquareName(int s);
int ParseSquare(const char* text);

// The program's one random-number generator (32-bit LCG, answers 0-32767).
int NextRandom();
void SeedRandom();
void SetRandomState(uint32_t state);
uint32_t GetRandomState();
