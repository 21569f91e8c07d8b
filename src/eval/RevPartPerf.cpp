/*
 * Gathers game results per pattern filling, treating a filling, its reflection and the
 * colour-swapped forms of both as one entry. Register looks the filling up with Find, lets
 * NewEntry make an entry if there is none, and adds the result to one side or both. Find reports
 * the colour view through m_bSwapped, which Register reads straight after, so the two must not run
 * on one part from several threads at once. Save and WriteText use m_nIndex to visit each shared
 * entry once.
 */
#include "eval/RevPartPerf.h"

#include <cstdio>

#include "eval/PatternShape.h"
#include "eval/PerfFileIo.h"
#include "platform/MessageBox.h"

namespace {

// Keeps both scores within uint16_t, whose largest value is 65,535.
constexpr int SCORE_LIMIT = 60000;

// Brings the larger score to 60,000 and scales the other by the same ratio.
void Normalize(int& s0, int& s1) {
    // Scaling both keeps their ratio: 60002 and 30000 become 60000 and 29999. Equal scores over
    // the limit take the second branch and both end at 60000.
    if (s0 > s1 && s0 > SCORE_LIMIT) {
        s1 = static_cast<int>(static_cast<double>(s1) * SCORE_LIMIT / s0 + 0.5);
        s0 = SCORE_LIMIT;
    } else if (s1 > SCORE_LIMIT) {
        s0 = static_cast<int>(static_cast<double>(s0) * SCORE_LIMIT / s1 + 0.5);
        s1 = SCORE_LIMIT;
    }
}

} // namespace

CRevPartPerf::CRevPartPerf(int nType)
    : m_nType(nType), m_nTableSize(0), m_nEntry(0), m_nSquare(0), m_bSwapped(0) {
    if (nType < 0 || nType >= PATTERN_TYPES) {
        PmMessageBox("エラー：CRevPartPerf::CRevPartPerf() 未知のnType", MB_OK);
        m_nType = -1;
        return;
    }
    m_nSquare = PatternSquareCount(nType);
    m_nTableSize = PatternTableSize(nType);
    m_ppSlot.assign(m_nTableSize, nullptr);
    // The shape only lends its index transforms; its value table is not used.
    m_Shape.m_nType = nType;
    m_Shape.m_nSquare = m_nSquare;
    m_Shape.m_nTableSize = m_nTableSize;
}

CRevPerfEntry* CRevPartPerf::Find(const CRevBoard& board, int i) {
    m_bSwapped = 0;
    int k = m_Shape.GetIndex(board, i, 0);
    CRevPerfEntry* e = m_ppSlot[k];
    // k is never negative, so the -1 that marks a form equal to the primary index cannot match
    // here.
    if (e && (k == e->m_nSwapIndex || k == e->m_nSwapMirrorIndex))
        m_bSwapped = 1;
    return e;
}

CRevPerfEntry* CRevPartPerf::NewEntry(int k, int s, int m, int sm) {
    // The slots hold pointers into m_Entries. A deque does not move its elements when it grows at
    // the end, as a vector would.
    CRevPerfEntry& e = m_Entries.emplace_back();
    e.m_nScore0 = 0;
    e.m_nScore1 = 0;
    e.m_nIndex = k;
    e.m_nSwapIndex = s == k ? -1 : s;
    e.m_nMirrorIndex = m == k ? -1 : m;
    e.m_nSwapMirrorIndex = sm == k ? -1 : sm;
    m_ppSlot[k] = &e;
    m_ppSlot[s] = &e;
    m_ppSlot[m] = &e;
    m_ppSlot[sm] = &e;
    m_nEntry++;
    return &e;
}

void CRevPartPerf::Register(const CRevBoard& board, int i, int nResult) {
    CRevPerfEntry* e = Find(board, i);
    if (!e) {
        int k = m_Shape.GetIndex(board, i, 0);
        int s = m_Shape.SwapColor(k);
        int m = m_Shape.GetIndex(board, i, 1);
        int sm = m_Shape.SwapColor(m);
        e = NewEntry(k, s, m, sm);
        m_bSwapped = 0;
    }
    int s0 = e->m_nScore0;
    int s1 = e->m_nScore1;
    if (nResult == 1 || nResult == 2) {
        // Score 0 belongs to black as the primary index sees the board, so in a swapped view a
        // black win goes to score 1. A win adds 2 to one side and a draw 1 to each, so every call
        // adds 2 in all.
        bool first = (nResult == 1) != (m_bSwapped != 0);
        (first ? s0 : s1) += 2;
    } else {
        s0 += 1;
        s1 += 1;
    }
    Normalize(s0, s1);
    e->m_nScore0 = static_cast<uint16_t>(s0);
    e->m_nScore1 = static_cast<uint16_t>(s1);
}

void CRevPartPerf::Clear() {
    // The entries hold the indices needed to reset their slots, so this must come before m_Entries
    // is emptied. It also spares a pass over the whole table.
    for (const CRevPerfEntry& e : m_Entries) {
        m_ppSlot[e.m_nIndex] = nullptr;
        if (e.m_nSwapIndex >= 0)
            m_ppSlot[e.m_nSwapIndex] = nullptr;
        if (e.m_nMirrorIndex >= 0)
            m_ppSlot[e.m_nMirrorIndex] = nullptr;
        if (e.m_nSwapMirrorIndex >= 0)
            m_ppSlot[e.m_nSwapMirrorIndex] = nullptr;
    }
    m_Entries.clear();
    m_nEntry = 0;
}

bool CRevPartPerf::Load(std::FILE* file) {
    Clear();
    if (m_nType < 0)
        return false;
    int32_t count;
    if (!ReadInt32(file, count) || count < 0 || count > m_nTableSize)
        return false;
    for (int32_t r = 0; r < count; r++) {
        int32_t k;
        uint16_t score0, score1;
        if (!ReadInt32(file, k) || !ReadUInt16(file, score0) || !ReadUInt16(file, score1))
            return false;
        if (k < 0 || k >= m_nTableSize)
            return false;
        int m = m_Shape.Mirror(k);
        int s = m_Shape.SwapColor(k);
        int sm = m_Shape.SwapColor(m);
        // A second record of a filling already read would leave two entries
        // on the same slots; the first one stays.
        if (m_ppSlot[k] || m_ppSlot[s] || m_ppSlot[m] || m_ppSlot[sm])
            continue;
        CRevPerfEntry* e = NewEntry(k, s, m, sm);
        // A filling that equals its own colour swap, plain or reflected, favours neither side, so
        // its scores stay 0. Black, empty, empty, white on four squares is such a case: 66 swaps
        // to 129, which reflects back to 66. The entry still counts in m_nEntry.
        if (s != k && sm != k) {
            e->m_nScore0 = score0;
            e->m_nScore1 = score1;
        }
    }
    return true;
}

bool CRevPartPerf::Save(std::FILE* file) const {
    if (!WriteInt32(file, m_nEntry))
        return false;
    int written = 0;
    for (int k = 0; k < m_nTableSize; k++) {
        const CRevPerfEntry* e = m_ppSlot[k];
        // Up to four slots share an entry. Only the primary one writes it, which also gives the
        // records their increasing order.
        if (e && e->m_nIndex == k) {
            if (!WriteInt32(file, k) || !WriteUInt16(file, e->m_nScore0) ||
                !WriteUInt16(file, e->m_nScore1))
                return false;
            written++;
        }
    }
    return written == m_nEntry;
}

// Counts entries, not filled slots: 64 entries in a table of 256 give 25, though each may occupy
// up to four slots.
int CRevPartPerf::GetUseRate() const {
    return m_nTableSize ? m_nEntry * 100 / m_nTableSize : 0;
}

void CRevPartPerf::WriteText(std::string& out) const {
    if (m_nType < 0)
        return;
    char line[256];
    std::snprintf(line, sizeof(line),
                  "<TYPE>%d<TYPE_NAME>%s<要素数>%d <テーブル利用率>%d <テーブル利用バイト数>%d\n\n",
                  m_nType, PatternName(m_nType), m_nEntry, GetUseRate(),
                  (m_nEntry * 5 + m_nTableSize) * 4);
    out += line;
    static const char* const kCell[3] = {"・", "●", "○"};
    CRevBoard board;
    for (int k = 0; k < m_nTableSize; k++) {
        const CRevPerfEntry* e = m_ppSlot[k];
        if (!e || e->m_nIndex != k)
            continue;
        m_Shape.Decode(k, board);
        for (int row = 0; row < 8; row++) {
            for (int col = 0; col < 8; col++) {
                int c = board.m_cCell[row * 8 + col];
                out += kCell[c >= 0 && c <= 2 ? c : 0];
            }
            out += "\n";
        }
        std::snprintf(line, sizeof(line), "  黒勝:%d 白勝%d\n\n", e->m_nScore0, e->m_nScore1);
        out += line;
    }
}
