/*
 * Reads cells, a side or a whole position from text through one character table, CellOf. The two
 * board readers write their results only once every check has passed.
 */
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

bool ParseCellsText(const std::string& text, int8_t* cells) {
    if (text.size() != 64)
        return false;
    for (int s = 0; s < 64; s++) {
        const int cell = CellOf(text[s]);
        if (cell < 0)
            return false;
        // Cells before a bad character stay written on failure, hence the scratch array in
        // ParseBoardText.
        cells[s] = static_cast<int8_t>(cell);
    }
    return true;
}

bool ParseBoardText(const std::string& text, CRevBoard& b) {
    int8_t cells[64];
    if (!ParseCellsText(text, cells))
        return false;
    int discs = 0;
    for (int s = 0; s < 64; s++)
        discs += cells[s] != EMPTY;
    // SetCells takes the move number as discs minus 3, so four discs give move 1.
    if (discs < 4)
        return false;
    b.SetCells(cells);
    return true;
}

int ParseSideText(const std::string& text) {
    const int side = text.size() == 1 ? CellOf(text[0]) : -1;
    // EMPTY doubles as the refusal, so '-' fails like an unknown character.
    return side == BLACK || side == WHITE ? side : EMPTY;
}

bool ParsePositionText(const std::string& text, CRevBoard& board, int& colour) {
    if (text.size() != 66 || text[64] != ' ')
        return false;
    const int side = ParseSideText(text.substr(65));
    // The side is tested first because a successful ParseBoardText already changes board.
    if (side == EMPTY || !ParseBoardText(text.substr(0, 64), board))
        return false;
    colour = side;
    return true;
}
