/*
 * Turns a recorded game or a list of squares into positions, then derives the numbered move list
 * from them. Both builders replace the positions and end with MakeEntries, so the two lists always
 * describe the same game. NextToMove supplies the turn after each move, and a pass is never stored
 * as a position: it shows only as a colour to move that differs from the expected one. The lookups
 * and the comparison read the finished lists.
 */
#include "analysis/GameLine.h"

#include "records/PelmoraDoc.h"

#include <algorithm>
#include <cstdio>

// The opponent is asked first; in the other order a player would keep the turn while the opponent
// still had a reply.
int CGameLine::NextToMove(CRevBoard board, int colour) {
    if (board.HasMove(Opponent(colour)))
        return Opponent(colour);
    if (board.HasMove(colour))
        return colour;
    return 0;
}

void CGameLine::FromDocument(const CPelmoraDoc& doc) {
    m_Positions.clear();
    // A game taken up again from an earlier position has forgotten the
    // moves after it, though the record still holds them until the next.
    int last = doc.m_nLast;
    // Move numbers count from 1 and history indices from 0, so with move 13 to be played the line
    // ends at index 12.
    if (doc.m_nState == STATE_THINK || doc.m_nState == STATE_INPUT)
        last = std::min(last, doc.m_Board.m_nMoveNo - 1);
    last = std::clamp(last, 0, 60);
    int colour = BLACK;
    for (int k = 0; k <= last; k++) {
        SLinePosition p;
        p.m_Board = doc.m_History[k];
        p.m_nValue = doc.m_nValueAt[k];
        p.m_nToMove = colour;
        if (k < last) {
            // The move to the next position: the square that filled, by the
            // recorded mover when that move is legal for it.
            const CRevBoard& next = doc.m_History[k + 1];
            for (int s = 0; s < 64 && p.m_nPlayed < 0; s++)
                if (p.m_Board.m_cCell[s] == EMPTY && next.m_cCell[s] != EMPTY)
                    p.m_nPlayed = s;
            // A legal recorded mover overrides the colour worked out from the previous move.
            const int mover = doc.m_cMover[k + 1];
            if ((mover == BLACK || mover == WHITE) && p.m_nPlayed >= 0 &&
                p.m_Board.CanPut(p.m_nPlayed, mover))
                p.m_nToMove = mover;
            if (p.m_nPlayed < 0 || !p.m_Board.CanPut(p.m_nPlayed, p.m_nToMove)) {
                // A record that is not a game of legal moves ends here.
                p.m_nPlayed = -1;
                m_Positions.push_back(p);
                break;
            }
            // This copy only settles whose turn follows; the next board is still read from the
            // history.
            CRevBoard after = p.m_Board;
            after.Put(p.m_nPlayed, p.m_nToMove);
            colour = NextToMove(after, p.m_nToMove);
        }
        m_Positions.push_back(p);
    }
    MakeEntries();
}

bool CGameLine::FromMoves(const std::vector<int>& squares) {
    m_Positions.clear();
    SLinePosition p;
    p.m_Board.Init();
    p.m_nToMove = BLACK;
    p.m_nValue = CPelmoraDoc::kNoValue;
    bool legal = true;
    for (int square : squares) {
        if (p.m_nToMove == 0 || square < 0 || square >= 64 ||
            !p.m_Board.CanPut(square, p.m_nToMove)) {
            legal = false;
            break;
        }
        p.m_nPlayed = square;
        m_Positions.push_back(p);
        p.m_Board.Put(square, p.m_nToMove);
        p.m_nToMove = NextToMove(p.m_Board, p.m_nToMove);
        p.m_nPlayed = -1;
    }
    // Pushed after an illegal square too, so n accepted moves give n + 1 positions and the last
    // has no move played.
    m_Positions.push_back(p);
    MakeEntries();
    return legal;
}

void CGameLine::MakeEntries() {
    m_Entries.clear();
    int expected = BLACK; // who moves next if nobody passes
    const int n = static_cast<int>(m_Positions.size());
    for (int k = 0; k < n; k++) {
        const SLinePosition& p = m_Positions[k];
        // If black's move 10 leaves white without a reply, position 10 has black to move while
        // white is expected: white's pass is entered at position 10, then black's move as number
        // 11.
        if (p.m_nToMove != 0 && p.m_nToMove != expected)
            m_Entries.push_back({0, expected, -1, k});
        if (p.m_nPlayed < 0)
            break;
        m_Entries.push_back({k + 1, p.m_nToMove, p.m_nPlayed, k + 1});
        expected = Opponent(p.m_nToMove);
    }
}

int CGameLine::EntryOfPosition(int index) const {
    if (index <= 0)
        return -1;
    // Passes shift the entries, so the index can't be computed; a pass shares its position with
    // the move before it and is skipped by its square.
    for (int i = 0; i < static_cast<int>(m_Entries.size()); i++)
        if (m_Entries[i].m_nPosition == index && m_Entries[i].m_nSquare >= 0)
            return i;
    return -1;
}

int CGameLine::SamePositions(const CGameLine& other) const {
    const size_t n = std::min(m_Positions.size(), other.m_Positions.size());
    size_t k = 0;
    while (k < n) {
        const SLinePosition &a = m_Positions[k], &b = other.m_Positions[k];
        if (a.m_Board.m_bbBlack != b.m_Board.m_bbBlack ||
            a.m_Board.m_bbWhite != b.m_Board.m_bbWhite || a.m_nToMove != b.m_nToMove)
            break;
        // Counted before the moves are compared: lines that part with the move from position 5
        // share 6 positions.
        k++;
        if (a.m_nPlayed != b.m_nPlayed)
            break;
    }
    return static_cast<int>(k);
}

std::string CGameLine::EntryText(const SLineEntry& entry) {
    const char* disc = entry.m_nColour == BLACK ? "●" : "○";
    char buffer[32];
    if (entry.m_nSquare < 0)
        std::snprintf(buffer, sizeof(buffer), "   %s パス", disc);
    else
        std::snprintf(buffer, sizeof(buffer), "%2d %s %s", entry.m_nNumber, disc,
                      SquareName(entry.m_nSquare).c_str());
    return buffer;
}
