#include "engine/RevHash.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/Score.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/mman.h>

namespace {
// The table is read at random all through a search: on large pages (where
// the system offers them) a probe seldom waits for a page-table walk.
constexpr size_t kLargePage = size_t{2} << 20;

CRevHashEntry* AllocateEntries(int32_t count) {
    size_t bytes = static_cast<size_t>(count) * sizeof(CRevHashEntry);
    bytes = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* memory = std::aligned_alloc(kLargePage, bytes);
    if (!memory)
        throw std::bad_alloc();
    madvise(memory, bytes, MADV_HUGEPAGE);
    std::memset(memory, 0, bytes);
    return static_cast<CRevHashEntry*>(memory);
}
} // namespace

CRevHash::CRevHash() : m_nSize(-1), m_nCount(0), m_pEntry(nullptr) {
    DrawKeys();
}

void CRevHash::DrawKeys() {
    for (int s = 0; s < 64; s++) {
        uint32_t r1 = static_cast<uint32_t>(NextRandom());
        uint32_t r2 = static_cast<uint32_t>(NextRandom());
        uint32_t r3 = static_cast<uint32_t>(NextRandom());
        uint32_t r4 = static_cast<uint32_t>(NextRandom());
        m_nKeyA[s] = (r1 * r2) & 0x7FFFFFFFu;
        m_nKeyB[s] = (r3 * r4) & 0x7FFFFFFFu;
    }
}

CRevHash::~CRevHash() {
    std::free(m_pEntry);
}

void CRevHash::Allocate() {
    Allocate(kTableBits);
}

void CRevHash::Allocate(int bits) {
    std::free(m_pEntry);
    m_pEntry = nullptr;
    m_nSize = -1;
    m_pEntry = AllocateEntries(int32_t{1} << bits);
    m_nSize = int32_t{1} << bits;
    Clear();
}

void CRevHash::ClearAt(int bits) {
    if (m_nSize != (int32_t{1} << bits))
        Allocate(bits);
    else
        Clear();
}

void CRevHash::Clear() {
    // A free entry is told by its value byte alone: nothing reads the other
    // bytes of a free entry, and a new entry writes all of them. So every
    // entry is written whole, without reading the table first.
    static_assert(offsetof(CRevHashEntry, m_cValue) == 4, "the value is byte 4 of an entry");
    static_assert(std::endian::native == std::endian::little, "byte 4 is bits 32-39");
    const int32_t size = m_nSize > 0 ? m_nSize : 0;
    int32_t i = 0;
#if defined(__SSE2__)
    const long long freeEntry = static_cast<long long>(static_cast<uint8_t>(HASH_FREE)) << 32;
    const __m128i two = _mm_set1_epi64x(freeEntry);
    __m128i* out = reinterpret_cast<__m128i*>(m_pEntry); // 16-byte aligned (large pages)
    for (; i + 8 <= size; i += 8, out += 4) {
        _mm_store_si128(out, two);
        _mm_store_si128(out + 1, two);
        _mm_store_si128(out + 2, two);
        _mm_store_si128(out + 3, two);
    }
#endif
    for (; i < size; i++)
        m_pEntry[i] = CRevHashEntry{0, HASH_FREE, 0, 0, 0};
    m_nCount = 0;
}

void CRevHash::Keys(const CRevBoard& board, int colour, uint32_t& hash, uint32_t& check) const {
    uint32_t h = static_cast<uint32_t>(colour);
    uint32_t k = static_cast<uint32_t>(colour);
    for (int s = 0; s < 64; s++) {
        uint32_t cell = static_cast<uint32_t>(board.m_cCell[s]);
        h += cell * m_nKeyA[s];
        k += cell * m_nKeyB[s];
    }
    hash = h;
    check = k;
}

void CRevHash::AddMove(uint32_t& hash, uint32_t& check, int s, int c, uint64_t flips,
                       int next) const {
    AddCell(hash, check, s, EMPTY, c);
    while (flips) {
        int f = __builtin_ctzll(flips);
        flips &= flips - 1;
        AddCell(hash, check, f, Opponent(c), c);
    }
    uint32_t turn = static_cast<uint32_t>(next - c);
    hash += turn;
    check += turn;
}

int CRevHash::Lookup(uint32_t hash, uint32_t check) const {
    assert(m_pEntry != nullptr);
    int slot = static_cast<int>(hash % static_cast<uint32_t>(m_nSize));
    for (;;) {
        const CRevHashEntry& e = m_pEntry[slot];
        if (e.m_cValue == HASH_FREE)
            return -1 - slot;
        if (e.m_nCheck == check)
            return slot;
        slot++;
        if (slot == m_nSize)
            slot = 0;
    }
}

int CRevHash::Lookup(const CRevBoard& board, int colour, uint32_t& check) const {
    uint32_t hash;
    Keys(board, colour, hash, check);
    return Lookup(hash, check);
}

// Probe rules for a value entry (e value, lo the cut it ran with, hi its start):
//   e == hi  the stored search never improved on its start: e bounds the value
//            from the mover's own side (black: at most e, white: at least e);
//   e == lo  it reached its cut: black at least e, white at most e;
//   else     e is exact.
bool CRevHash::Probe(int slot, int d, int& x, int c, int final, int& h1, int& h2) const {
    if (slot < 0) {
        h1 = h2 = -1;
        return false;
    }
    const CRevHashEntry& entry = m_pEntry[slot];
    bool value = (entry.m_cMove & HASH_VALUE_BIT) != 0;
    h1 = entry.m_cMove & 0x7F;
    h2 = value ? -1 : entry.m_cValue;
    if (!final || !value)
        return false;

    int e = entry.m_cValue;
    int lo = entry.m_cBound;
    int hi = entry.m_cStart;
    bool black = d == BLACK;
    if (e == hi) {
        return black ? x >= e : x <= e;
    }
    if (e == lo) {
        if (black ? c <= e : c >= e) {
            x = c;
            return true;
        }
        x = e;
        return false;
    }
    if (black) {
        if (e > x)
            x = e < c ? e : c;
    } else {
        if (e < x)
            x = e > c ? e : c;
    }
    return true;
}

void CRevHash::Store(const CRevBoard& board, int colour, int value, int cut, int start, int move,
                     int final, int probe, uint32_t check, int probed) {
    assert(std::abs(value) <= kFullWindowScore && std::abs(cut) <= kFullWindowScore &&
           std::abs(start) <= kFullWindowScore);
    assert(move >= 0 && move < 64);
    int slot = probed ? probe : Lookup(board, colour, check);
    if (slot < 0) {
        if (IsFull())
            return;
        CRevHashEntry& e = m_pEntry[-1 - slot];
        e.m_nCheck = check;
        e.m_cValue = final ? static_cast<int8_t>(value) : static_cast<int8_t>(-1);
        e.m_cBound = static_cast<int8_t>(cut);
        e.m_cStart = static_cast<int8_t>(start);
        e.m_cMove = static_cast<uint8_t>(move | (final ? HASH_VALUE_BIT : 0));
        m_nCount++;
        return;
    }
    CRevHashEntry& e = m_pEntry[slot];
    if (final) {
        e.m_cValue = static_cast<int8_t>(value);
        e.m_cBound = static_cast<int8_t>(cut);
        e.m_cStart = static_cast<int8_t>(start);
        e.m_cMove = static_cast<uint8_t>(move | HASH_VALUE_BIT);
        return;
    }
    int old = e.m_cMove & 0x7F;
    if (old != move)
        e.m_cValue = static_cast<int8_t>(old);
    e.m_cMove = static_cast<uint8_t>(move);
}

int CRevHash::GetFillRate() const {
    if (m_nSize <= 0)
        return 0;
    return static_cast<int>(static_cast<int64_t>(m_nCount) * 100 / m_nSize);
}

bool CRevHash::IsFull() const {
    return GetFillRate() >= 90;
}
