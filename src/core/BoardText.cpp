#include "core/BoardText.h"

namespace {

// The colour a character stands for, EMPTY for '-' and '.', -1 for any other.
int CellOf(char c) {
    switch (c) {
    case 'X':
    case 'x':
    case '*':
    case 'b':
    case 'B':
        return BLACK;
    case 'O':
    case 'o':
    case 'w':
    case 'W':
        return WHITE;
    case '-':
    case '.':
        return EMPTY;
    default:
        return -1;
    }
}

} // namespace

bool ParseBoardText(const std::string& text, CRevBoard& b) {
    if (text.size() != 64)
        return false;
    b.Init();
    int discs = 0;
    for (int s = 0; s < 64; s++) {
        const int cell = CellOf(text[s]);
        if (cell < 0)
            return false;
        b.m_cCell[s] = static_cast<int8_t>(cell);
        discs += cell != EMPTY;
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

int ParseSideText(const std::string& text) {
    const int side = text.size() == 1 ? CellOf(text[0]) : -1;
    return side == BLACK || side == WHITE ? side : EMPTY;
}
