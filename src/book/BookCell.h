// CBookCell: one node of the opening book tree. A cell stands for one move of
// a line in the book's orientation (the one that opens with f5); the path from
// the root to a cell is a line of play, and a leaf ends a registered line and
// carries its result. Cells and their child arrays live in the pools of CBook
// and are never freed one by one.
#pragma once

#include <cstdint>

struct CBookCell {
    CBookCell** m_ppChild =
        nullptr;          // m_nChild child pointers in the order they were added; none in a leaf
    int8_t m_nChild = 0;  // 0 marks a leaf; at most 127
    int8_t m_nMove = -1;  // square 0-63 in book orientation; a fresh cell holds 0xFF
    int8_t m_nValue = 0;  // win rate from black's side, -100 (white won every decided line) .. 100
    int8_t m_nResult = 0; // black discs minus white discs of the line ending here (leaves only)
    // The value the book shows for the move: the mean of the results of the
    // lines at or below, in discs from black's side, rounded half away from zero.
    int8_t m_nDiscs = 0;
};
