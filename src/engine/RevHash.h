// CRevHash: the engine's transposition table. One flat array of 2^20 entries
// (2^22 for level 11 on its clock) with linear probing; a position with its colour to move is found
// by two 32-bit keys, each the colour plus the sum over the squares of cell value (0 empty, 1
// black, 2 white) x a per-square key, in unsigned arithmetic: the index hash picks the slot, the
// check word identifies it. Entries written by the preparatory iterations of a decision remember
// the best moves only ("ordering entries"); the final iteration writes "value entries" that also
// carry the value and the window it was searched with. New entries stop at 90% fill, so a free
// entry always ends a probe.
//
// Values are from black's point of view in final-disc-margin units, all
// within -125 ... 125.
#pragma once

#include <cstdint>

#include "core/RevBoard.h"

// Eight bytes per entry:
//   bytes 0-3  m_nCheck  check word of the stored position
//   byte  4    m_cValue  value entry: the value; ordering entry: the second
//                        move to try (-1 none); -127: the entry is free
//   byte  5    m_cBound  cut value the stored search ran with
//   byte  6    m_cStart  start value the stored search ran with
//   byte  7    m_cMove   bits 0-6 best move (a square), bit 7 set in a value entry
struct CRevHashEntry {
    uint32_t m_nCheck;
    int8_t m_cValue;
    int8_t m_cBound;
    int8_t m_cStart;
    uint8_t m_cMove;
};
static_assert(sizeof(CRevHashEntry) == 8, "a table entry is eight bytes");

constexpr int8_t HASH_FREE = -127;
constexpr uint8_t HASH_VALUE_BIT = 0x80;

class CRevHash {
  public:
    // Draws the 64 x 4 key numbers from NextRandom, square by square.
    CRevHash();
    ~CRevHash();
    CRevHash(const CRevHash&) = delete;
    CRevHash& operator=(const CRevHash&) = delete;

    // 2^kTableBits entries: every level's table but one (kTimedTableBits).
    static constexpr int kTableBits = 20;
    // Level 11 on its clock searches far deeper, and keeps more of it (from
    // a budget of half a second on).
    static constexpr int kTimedTableBits = 22;

    void Allocate();
    void Allocate(int bits);
    void Clear();
    // Clear, with the table first made 2^bits entries large where it is not.
    void ClearAt(int bits);
    // Draws the keys anew from NextRandom as the constructor does. Tables
    // whose keys were drawn from the same random state find the same slots,
    // so their searches agree move for move.
    void DrawKeys();

    // Index (>= 0) of the entry holding the position with colour to move, or
    // -1 - slot of the free slot where it would go. check receives the check word.
    int Lookup(const CRevBoard& board, int colour, uint32_t& check) const;
    // The same from keys the caller already holds (see Keys / AddCell).
    int Lookup(uint32_t hash, uint32_t check) const;

    // Reads the entry a Lookup answered, for a node with colour d to move,
    // start value x and cut value c. h1/h2 receive the remembered moves (-1
    // none). Only in the final iteration a value entry may settle the node:
    // the answer is true and x holds the node's value. Otherwise x may be
    // raised (black) or lowered (white) to a stored bound and the node
    // searches on.
    bool Probe(int slot, int d, int& x, int c, int final, int& h1, int& h2) const;

    // Records a searched node. probe is the Lookup answer when probed is set;
    // otherwise the position is looked up now.
    void Store(const CRevBoard& board, int colour, int value, int cut, int start, int move,
               int final, int probe, uint32_t check, int probed);

    // Entries written since the last Clear, in percent of the size.
    int GetFillRate() const;
    // At least 90% full: no new entry is made.
    bool IsFull() const;

    // Key helpers for a search that keeps the keys beside the position.
    void Keys(const CRevBoard& board, int colour, uint32_t& hash, uint32_t& check) const;
    // Square s changed from cell value before to after (0, 1, 2).
    void AddCell(uint32_t& hash, uint32_t& check, int s, int before, int after) const {
        uint32_t delta = static_cast<uint32_t>(after - before);
        hash += delta * m_nKeyA[s];
        check += delta * m_nKeyB[s];
    }
    // Colour c played on s, turning the discs of flips: the keys of the
    // position after the move, with the colour to move changed from c to next.
    void AddMove(uint32_t& hash, uint32_t& check, int s, int c, uint64_t flips, int next) const;

    int32_t m_nSize;  // 1,048,576 once allocated, -1 before
    int32_t m_nCount; // entries written since the last Clear
    CRevHashEntry* m_pEntry;
    uint32_t m_nKeyA[64]; // index-hash key of each square, 31 bits
    uint32_t m_nKeyB[64]; // check-word key of each square, 31 bits
};
