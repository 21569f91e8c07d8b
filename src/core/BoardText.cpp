#include "core/BoardText.h"

bool ParseBoardText(const std::string& text, CRevBoard& b) {
    if (text.size() != 64)
        return false;
    b.Init();
    int discs = 0;
    for (int s = 0; s < 64; s++) {
        switch (text[s]) {
        case 'X':
        case 'x':
        case '*':
            b.m_cCell[s] = BLACK;
            discs++;
            break;
        case 'O':
        case 'o':
            b.m_cCell[s] = WHITE;
            discs++;
            break;
        case '-':
        case '.':
            b.m_cCell[s] = EMPTY;
            break;
        default:
            return false;
        }
    }
    if (discs < 4)
        return false;
    b.m_nBlack = b.m_nWhite = 0;
    for (int s = 0; s < 64; s++) {
        b.m_nBlack += b.m_cCell[s] == BLACK;
        b.m_nWhite += b.m_cCell[s] == WHITE;
    }
    b.m_nMoveNo = discs - 3;
    b.m_bEmptyList = 0;
    if (b.m_nMoveNo >= 48) {
        int n = 0;
        for (int p = 0; p < 64; p++)
            if (b.m_cCell[g_SquareOrder[p]] == EMPTY)
                b.m_cEmpty[n++] = static_cast<uint8_t>(g_SquareOrder[p]);
        b.m_cEmpty[n] = 255;
        b.m_bEmptyList = 1;
    }
    b.m_nFound = 0;
    b.SyncBits();
    return true;
}
