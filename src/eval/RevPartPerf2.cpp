/*
 * Turns win statistics into one signed byte per filling and sums those bytes for a position. Init
 * must come first, since it sizes the table that Load fills and GetValue reads. Load spreads each
 * record over the reflected and colour-swapped indices, so GetValue needs a single lookup per
 * instance. The index functions work without a table, which lets CRevPartPerf borrow them after
 * setting only the type and sizes.
 */
#include "eval/RevPartPerf2.h"

#include <cmath>
#include <cstring>

#include "eval/PatternIndex.h"
#include "eval/PatternShape.h"
#include "eval/PerfFileIo.h"
#include "platform/MessageBox.h"

namespace {

// value x 5 / 126 for every byte value, 0 for PERF_NO_VALUE.
struct ValueScale {
    double aScale[256] = {};
    constexpr ValueScale() {
        for (int v = -128; v < 128; v++)
            aScale[static_cast<uint8_t>(v)] =
                (v == PERF_NO_VALUE || v < -126) ? 0.0 : v * 5.0 / 126.0;
    }
};

constexpr ValueScale g_Scale;

} // namespace

const double* PerfValueScale() {
    return g_Scale.aScale;
}

CRevPartPerf2::CRevPartPerf2() : m_nType(-1), m_nTableSize(0), m_nSquare(0) {}

void CRevPartPerf2::Init(int nType) {
    if (nType < 0 || nType >= PATTERN_TYPES) {
        PmMessageBox("エラー：CRevPartPerf2::Init() 未知のnType", MB_OK);
        return;
    }
    m_nType = nType;
    m_nSquare = PatternSquareCount(nType);
    m_nTableSize = PatternTableSize(nType);
    m_pValue = std::make_unique<int8_t[]>(m_nTableSize);
    std::memset(m_pValue.get(), PERF_NO_VALUE, m_nTableSize);
}

int CRevPartPerf2::GetIndex(const CRevBoard& board, int i, int o) const {
    const int8_t* squares = PatternSquares(m_nType, i, o);
    int index = 0;
    for (int k = 0; k < m_nSquare; k++)
        index = (index << 2) + board.m_cCell[squares[k]];
    return index;
}

int CRevPartPerf2::SwapColor(int index) const {
    // Digit 1 <-> 2: exchange the two bits of every digit that is 1 or 2.
    unsigned x = static_cast<unsigned>(index);
    unsigned low = x & 0x55555555u;
    unsigned high = (x >> 1) & 0x55555555u;
    // Digits 1 and 2 have differing bits, so the xor is 1 and both bits flip; 0 and 3 give 0 and
    // stay. Index 66 (digits 1002) becomes 129 (digits 2001).
    unsigned swap = low ^ high; // digits 1 and 2 (not 0, not 3)
    return static_cast<int>(x ^ (swap | (swap << 1)));
}

int CRevPartPerf2::Reverse(int index) const {
    int result = 0;
    for (int k = 0; k < m_nSquare; k++) {
        result = (result << 2) | (index & 3);
        index >>= 2;
    }
    return result;
}

void CRevPartPerf2::Decode(int index, CRevBoard& board) const {
    int8_t cells[64] = {};
    const int8_t* squares = PatternSquares(m_nType, 0, 0);
    // The last square is the lowest digit, so the squares are filled from the end.
    for (int k = m_nSquare - 1; k >= 0; k--) {
        cells[squares[k]] = static_cast<int8_t>(index & 3);
        index >>= 2;
    }
    board.SetCells(cells);
}

int CRevPartPerf2::Mirror(int index) const {
    if (m_nType != 0)
        return Reverse(index);
    CRevBoard board;
    Decode(index, board);
    return GetIndex(board, 0, 1);
}

double CRevPartPerf2::GetValue(const CRevBoard& board) const {
    const double* scale = g_Scale.aScale;
    double sum = 0.0;
    for (int i = 0; i < PatternInstanceCount(m_nType); i++) {
        int index = GetPatternIndexFast(board.m_bbBlack, board.m_bbWhite, m_nType, i);
        sum += scale[static_cast<uint8_t>(m_pValue[index])];
    }
    return sum;
}

bool CRevPartPerf2::Load(std::FILE* file) {
    int32_t count;
    if (!ReadInt32(file, count) || count < 0 || count > m_nTableSize)
        return false;
    // Indices that no record reaches keep what they held, which is PERF_NO_VALUE after Init.
    for (int32_t r = 0; r < count; r++) {
        int32_t k;
        uint16_t d, w;
        if (!ReadInt32(file, k) || !ReadUInt16(file, d) || !ReadUInt16(file, w))
            return false;
        if (k < 0 || k >= m_nTableSize)
            return false;
        int v = 0;
        if (d + w != 0) {
            // Maps the share of d from 0 ... 1 to -126 ... 126: d = 3 and w = 1 give 3 x 252 / 4 -
            // 126 = 63, which GetValue counts as 2.5. The 0.5 steps below make the cast round half
            // away from zero.
            double x = static_cast<double>(d) * 252.0 / static_cast<double>(d + w) - 126.0;
            if (x > 0)
                x += 0.5;
            else if (x < 0)
                x -= 0.5;
            v = static_cast<int>(x);
            if (v > 126)
                v = 126;
            if (v < -126)
                v = -126;
        }
        int s = SwapColor(k);
        int m = Mirror(k);
        int sm = SwapColor(m);
        // Such a filling shares its slot with its own negation, so only 0 is consistent. Without
        // this the -v writes below would overwrite the value just stored at k.
        if (k == s || k == sm)
            v = 0;
        m_pValue[k] = static_cast<int8_t>(v);
        m_pValue[s] = static_cast<int8_t>(-v);
        m_pValue[m] = static_cast<int8_t>(v);
        m_pValue[sm] = static_cast<int8_t>(-v);
    }
    return true;
}
