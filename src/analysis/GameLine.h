// CGameLine: the game of the document as the analysis window reads it - one
// position per history index from the start to the last recorded move, each
// with the colour to move there, the move played from it and the engine's
// value kept while the game was played, and the numbered move list with the
// passes written out. It is a copy: it never changes the document.
//
// Who moves where follows from the document's record of movers; a pass is a
// colour that had no move between two moves of the other colour. Values are
// from black's side in the engine's units (60 and beyond a proven result,
// see CValueText); CPelmoraDoc::kNoValue where none was reported.
#pragma once

#include "core/RevBoard.h"

#include <cstdint>
#include <string>
#include <vector>

class CPelmoraDoc;

struct SLinePosition {
    CRevBoard m_Board;
    int m_nToMove = 0;  // colour to move here, 0 when neither can move (the game is over)
    int m_nPlayed = -1; // square of the move played from here, -1 none
    int m_nValue;       // value kept while the game was played, black's side
};

struct SLineEntry {
    int m_nNumber = 0;   // move number 1-60; 0 for a pass
    int m_nColour = 0;   // colour that moved or passed
    int m_nSquare = -1;  // square of the move, -1 for a pass
    int m_nPosition = 0; // history index shown when the entry is chosen
};

class CGameLine {
  public:
    // The record of doc from the start to m_nLast (to the position shown
    // while a game runs).
    void FromDocument(const CPelmoraDoc& doc);
    // A game from the starting position played by squares, passes taken
    // as the rules force them; the squares after an illegal one are left
    // out, and false answered.
    bool FromMoves(const std::vector<int>& squares);

    const std::vector<SLinePosition>& Positions() const { return m_Positions; }
    const std::vector<SLineEntry>& Entries() const { return m_Entries; }
    // The entry of the move that led to position index, -1 for the
    // starting position or an index outside.
    int EntryOfPosition(int index) const;
    // How many positions from the start both lines share, with the same
    // move played from each (the last shared one may differ in its move).
    int SamePositions(const CGameLine& other) const;
    // "12 ● c3" or "   ○ パス" for an entry, UTF-8.
    static std::string EntryText(const SLineEntry& entry);

  private:
    // The colour to move after colour played on board: the other one, the
    // same one when the other must pass, 0 when neither can move.
    static int NextToMove(CRevBoard board, int colour);
    // Fills the entries from the positions.
    void MakeEntries();

    std::vector<SLinePosition> m_Positions;
    std::vector<SLineEntry> m_Entries;
};
