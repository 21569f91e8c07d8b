/*
 * Plays the forced moves on its own copy of the board inside the constructor; FinalDiff then only
 * reads the position reached.
 */
#include "core/ForcedLine.h"

CForcedLine::CForcedLine(const CRevBoard& board, int colour)
    : m_nColour(colour), m_bOver(false), m_nStartColour(colour) {
    m_Board.Copy(board);
    for (;;) {
        const uint64_t moves = m_Board.LegalMask(m_nColour);
        if (moves == 0) {
            if (m_Board.LegalMask(Opponent(m_nColour)) == 0) {
                m_bOver = true;
                return;
            }
            // The other side can move here, so two passes never follow each other and the loop
            // ends as the board fills.
            m_Moves.push_back(kPass);
        } else if (PopCount(moves) == 1) {
            const int square = __builtin_ctzll(moves);
            m_Board.Put(square, m_nColour);
            m_Moves.push_back(square);
        } else {
            return;
        }
        m_nColour = Opponent(m_nColour);
    }
}

int CForcedLine::FinalDiff() const {
    const int diff = m_Board.m_nBlack - m_Board.m_nWhite;
    return m_nColour == BLACK ? diff : -diff;
}
