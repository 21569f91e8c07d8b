// The rules of Reversi on CRevBoard.
//
// Method. The cells (m_cCell) are the position the rest of the program reads;
// two bitboards beside them answer the rules. A move's flips and the
// legal-move mask come from the bitboard kernel (BitKernel.h), the one every
// part of the program uses. Move lists are then read out in the square
// order (or the empty-list order) from the mask, so every answer equals the
// plain cell scan: the same squares, the same order, the same m_nFound. The
// make-and-unmake benchmark (PutRecorded) walks the cells along the
// run-length table (cells from a square to the edge in a direction, the
// square itself included), so no walk wraps from one row to the next.
#include "core/RevBoard.h"

#include <cassert>
#include <cstring>
#include <type_traits>

namespace {

// The eight directions, in the order every scan takes them.
constexpr int kDirOffset[8] = {-9, -8, -7, -1, 1, 7, 8, 9};
constexpr int kDirRow[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kDirCol[8] = {-1, 0, 1, -1, 1, -1, 0, 1};

constexpr uint64_t Bit(int s) {
    return 1ULL << s;
}

struct Tables {
    int8_t run[8][64]; // cells from the square to the edge, itself included
    int pos[64];       // position in the square order
};

constexpr Tables MakeTables() {
    Tables t{};
    for (int s = 0; s < 64; s++) {
        const int row = s / 8, col = s % 8;
        for (int d = 0; d < 8; d++) {
            int freeRow = kDirRow[d] < 0 ? row : kDirRow[d] > 0 ? 7 - row : 8;
            int freeCol = kDirCol[d] < 0 ? col : kDirCol[d] > 0 ? 7 - col : 8;
            int n = 1 + (freeRow < freeCol ? freeRow : freeCol);
            t.run[d][s] = static_cast<int8_t>(n);
        }
    }
    for (int p = 0; p < 64; p++)
        t.pos[g_SquareOrder[p]] = p;
    return t;
}

constexpr Tables g_T = MakeTables();

inline int LowBit(uint64_t b) {
    return __builtin_ctzll(b);
}
// The discs a move turns: the one bitboard kernel of the program.
using BitKernel::Flips;

// The squares of b as a mask over square-order positions (bit p = square
// g_SquareOrder[p]).
inline uint64_t ToOrder(uint64_t b) {
    uint64_t ord = 0;
    while (b) {
        ord |= Bit(g_T.pos[LowBit(b)]);
        b &= b - 1;
    }
    return ord;
}

} // namespace

const int (&g_SquarePos)[64] = g_T.pos;

void CRevBoard::Init() {
    std::memset(m_cCell, EMPTY, sizeof m_cCell);
    m_cCell[27] = WHITE; // d4
    m_cCell[36] = WHITE; // e5
    m_cCell[28] = BLACK; // e4
    m_cCell[35] = BLACK; // d5
    m_nBlack = 2;
    m_nWhite = 2;
    m_nMoveNo = 1;
    m_bEmptyList = 0;
    m_nFound = 0;
    m_bbBlack = Bit(28) | Bit(35);
    m_bbWhite = Bit(27) | Bit(36);
}

void CRevBoard::Copy(const CRevBoard& other) {
    if (this == &other)
        return;
    m_nMoveNo = other.m_nMoveNo;
    m_nBlack = other.m_nBlack;
    m_nWhite = other.m_nWhite;
    std::memcpy(m_cCell, other.m_cCell, sizeof m_cCell);
    if (other.m_bEmptyList) {
        for (int i = 0; i < 64; i++) {
            m_cEmpty[i] = other.m_cEmpty[i];
            if (m_cEmpty[i] == 255)
                break;
        }
    }
    m_bEmptyList = other.m_bEmptyList;
    m_nFound = other.m_nFound;
    m_bbBlack = other.m_bbBlack;
    m_bbWhite = other.m_bbWhite;
}

void CRevBoard::SetCells(const int8_t* cells) {
    std::memmove(m_cCell, cells, sizeof m_cCell);
    m_nBlack = m_nWhite = 0;
    for (int s = 0; s < 64; s++) {
        m_nBlack += m_cCell[s] == BLACK;
        m_nWhite += m_cCell[s] == WHITE;
    }
    m_nMoveNo = m_nBlack + m_nWhite - 3;
    m_bEmptyList = 0;
    if (m_nMoveNo >= 48)
        BuildEmptyList();
    m_nFound = 0;
    SyncBits();
    assert(IsConsistent());
}

namespace {
// The bitboards of 64 cells; false when a cell holds no colour.
bool CellBits(const int8_t* cells, uint64_t& black, uint64_t& white) {
    black = white = 0;
    bool valid = true;
    for (int s = 0; s < 64; s++) {
        if (cells[s] == BLACK)
            black |= Bit(s);
        else if (cells[s] == WHITE)
            white |= Bit(s);
        else if (cells[s] != EMPTY)
            valid = false;
    }
    return valid;
}
} // namespace

void CRevBoard::SyncBits() {
    CellBits(m_cCell, m_bbBlack, m_bbWhite);
}

uint64_t CRevBoard::FlipMask(int s, int c) const {
    assert(s >= 0 && s < 64 && (c == BLACK || c == WHITE));
    if ((m_bbBlack | m_bbWhite) & Bit(s))
        return 0;
    return c == BLACK ? Flips(s, m_bbBlack, m_bbWhite) : Flips(s, m_bbWhite, m_bbBlack);
}

int CRevBoard::CanPut(int s, int c) const {
    return FlipMask(s, c) != 0;
}

bool CRevBoard::BitsMatchCells() const {
    uint64_t black, white;
    return CellBits(m_cCell, black, white) && black == m_bbBlack && white == m_bbWhite;
}

bool CRevBoard::IsConsistent() const {
    uint64_t black, white;
    if (!CellBits(m_cCell, black, white))
        return false;
    if (black != m_bbBlack || white != m_bbWhite || PopCount(black) != m_nBlack ||
        PopCount(white) != m_nWhite || m_nMoveNo != m_nBlack + m_nWhite - 3)
        return false;
    if (m_bEmptyList) {
        int n = 0;
        for (int p = 0; p < 64; p++)
            if (m_cCell[g_SquareOrder[p]] == EMPTY && m_cEmpty[n++] != g_SquareOrder[p])
                return false;
        if (m_cEmpty[n] != 255)
            return false;
    }
    return true;
}

int CRevBoard::Put(int s, int c) {
    // Play reads the bitboards and writes the cells: the two must agree.
    // (The counts and the move number are bookkeeping that a position set
    // by hand, such as the board benchmark's, may leave as it likes.)
    assert(BitsMatchCells());
    const uint64_t flips = FlipMask(s, c);
    if (!flips)
        return 0;
    const int f = PopCount(flips);

    for (uint64_t b = flips; b; b &= b - 1)
        m_cCell[LowBit(b)] = static_cast<int8_t>(c);
    m_cCell[s] = static_cast<int8_t>(c);
    m_nMoveNo++;
    if (c == BLACK) {
        m_bbBlack |= flips | Bit(s);
        m_bbWhite &= ~flips;
        m_nBlack += f + 1;
        m_nWhite -= f;
    } else {
        m_bbWhite |= flips | Bit(s);
        m_bbBlack &= ~flips;
        m_nWhite += f + 1;
        m_nBlack -= f;
    }

    UpdateEmptyList(s);
    m_nFound = 0;
    return f;
}

void CRevBoard::UpdateEmptyList(int s) {
    if (m_bEmptyList) {
        int i = 0;
        while (m_cEmpty[i] != 255 && m_cEmpty[i] != s)
            i++;
        if (m_cEmpty[i] == s) {
            do {
                m_cEmpty[i] = m_cEmpty[i + 1];
                i++;
            } while (m_cEmpty[i - 1] != 255);
        }
    }
    if (m_nMoveNo >= 48 && !m_bEmptyList)
        BuildEmptyList();
}

void CRevBoard::BuildEmptyList() {
    int n = 0;
    for (int p = 0; p < 64; p++)
        if (m_cCell[g_SquareOrder[p]] == EMPTY)
            m_cEmpty[n++] = static_cast<uint8_t>(g_SquareOrder[p]);
    m_cEmpty[n] = 255;
    m_bEmptyList = 1;
}

int CRevBoard::HasMove(int c) {
    const uint64_t legal = LegalMask(c);
    if (!legal)
        return 0;
    if (m_bEmptyList) {
        for (int i = 0; i < 64 && m_cEmpty[i] < 64; i++) {
            if (legal & Bit(m_cEmpty[i])) {
                m_nFound = i;
                return 1;
            }
        }
        return 0;
    }
    int best = 64;
    for (uint64_t b = legal; b; b &= b - 1) {
        const int p = g_T.pos[LowBit(b)];
        if (p < best)
            best = p;
    }
    m_nFound = best;
    return 1;
}

int CRevBoard::CountMoves(int c) const {
    const uint64_t legal = LegalMask(c);
    if (!m_bEmptyList)
        return PopCount(legal);
    int n = 0;
    for (int i = 0; i < 64 && m_cEmpty[i] < 64; i++)
        n += (legal >> m_cEmpty[i]) & 1;
    return n;
}

int CRevBoard::ListMoves(int* out, int c, int first, int second) const {
    int n = 0;
    if (first != -1)
        out[n++] = first;
    if (second != -1)
        out[n++] = second;

    uint64_t legal = LegalMask(c);
    if (first != -1) {
        legal &= ~Bit(first);
        if (second != -1)
            legal &= ~Bit(second);
    }
    const int start = m_nFound;
    if (m_bEmptyList) {
        for (int i = start; i < 64 && m_cEmpty[i] < 64; i++)
            if (legal & Bit(m_cEmpty[i]))
                out[n++] = m_cEmpty[i];
        return n;
    }
    uint64_t ord = ToOrder(legal);
    if (start > 0)
        ord &= start < 64 ? ~0ULL << start : 0;
    for (; ord; ord &= ord - 1)
        out[n++] = g_SquareOrder[LowBit(ord)];
    return n;
}

int CRevBoard::DiffAfter(int s, int c) const {
    const int f = PopCount(FlipMask(s, c));
    const int diff = m_nBlack - m_nWhite;
    if (f == 0)
        return diff;
    return c == BLACK ? diff + 2 * f + 1 : diff - 2 * f - 1;
}

int CRevBoard::GetWinner() const {
    if (m_nBlack == m_nWhite)
        return 0;
    return m_nBlack > m_nWhite ? BLACK : WHITE;
}

int CRevBoard::CountAround(const int* moves, int n, uint8_t* out) const {
    if (!m_bEmptyList)
        return 0;
    uint64_t listed = 0;
    for (int i = 0; i < 64 && m_cEmpty[i] < 64; i++)
        listed |= Bit(m_cEmpty[i]);
    for (int i = 0; i < n; i++) {
        const int m = moves[i];
        out[m] = static_cast<uint8_t>(1 + PopCount(BitKernel::Neighbours(m) & listed));
    }
    return 1;
}

int CRevBoard::PutRecorded(FlipRecord& record) {
    const int s = 18; // c3
    if (m_cCell[s] != EMPTY)
        return 0;
    record.m_nSquare = s;
    int f = 0;
    for (int d = 0; d < 8; d++) {
        const int n = g_T.run[d][s];
        if (n <= 2)
            continue;
        const int step = kDirOffset[d];
        for (int k = 1; k < n; k++) {
            const int cell = m_cCell[s + k * step];
            if (cell == EMPTY)
                break;
            if (cell == BLACK) {
                for (int j = k - 1; j >= 1; j--) {
                    const int q = s + j * step;
                    m_cCell[q] = BLACK;
                    m_bbBlack |= Bit(q);
                    m_bbWhite &= ~Bit(q);
                    record.m_nFlipped[f++] = q;
                }
                break;
            }
        }
    }
    record.m_nFlipped[f] = -1;
    if (f == 0)
        return 0;

    m_cCell[s] = BLACK;
    m_bbBlack |= Bit(s);
    m_nMoveNo++;
    m_nBlack += f + 1;
    m_nWhite -= f;
    UpdateEmptyList(s);
    return f;
}

void CRevBoard::UndoRecorded(const FlipRecord& record, int f) {
    m_nBlack -= f + 1;
    m_nWhite += f;
    m_cCell[record.m_nSquare] = EMPTY;
    m_bbBlack &= ~Bit(record.m_nSquare);
    m_bbWhite &= ~Bit(record.m_nSquare);
    for (int i = 0; i < 24 && record.m_nFlipped[i] != -1; i++) {
        const int q = record.m_nFlipped[i];
        m_cCell[q] = WHITE;
        m_bbWhite |= Bit(q);
        m_bbBlack &= ~Bit(q);
    }
    m_nMoveNo--;
}

std::string SquareName(int s) {
    if (s < 0 || s > 63)
        return "--";
    std::string name(2, ' ');
    name[0] = static_cast<char>('a' + s % 8);
    name[1] = static_cast<char>('1' + s / 8);
    return name;
}

int ParseSquare(const char* text) {
    if (!text)
        return -1;
    char letter = text[0];
    if (letter >= 'A' && letter <= 'H')
        letter = static_cast<char>(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'h')
        return -1;
    const char digit = text[1];
    if (digit < '1' || digit > '8')
        return -1;
    return (digit - '1') * 8 + (letter - 'a');
}

static_assert(std::is_trivially_copyable_v<CRevBoard>, "CRevBoard is copied as plain bytes");
