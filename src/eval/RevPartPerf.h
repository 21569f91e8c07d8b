// CRevPartPerf: the win statistics of one pattern type, kept by the study
// dialog and grown from finished games. Every slot (one per pattern index)
// points to the entry of its filling or to none; an entry is reachable from
// up to four slots (its primary, swapped, reflected and swapped-reflected
// indices) and is owned by the part (m_Entries), so it is freed exactly once.
//
// Record layout of one section of perf.dat (little-endian):
//   offset 0       int32   N, the number of records
//   4 + 8k         int32   record k: primary index   (increasing order)
//   8 + 8k         uint16  record k: m_nScore0
//   10 + 8k        uint16  record k: m_nScore1
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "core/RevBoard.h"
#include "eval/RevPartPerf2.h"
#include "eval/RevPerfEntry.h"

class CRevPartPerf {
  public:
    // Sizes for pattern type nType (0-9), no entries. An unknown type shows
    // the error box and leaves the part empty.
    explicit CRevPartPerf(int nType);
    CRevPartPerf(const CRevPartPerf&) = delete;
    CRevPartPerf& operator=(const CRevPartPerf&) = delete;

    // Entry of instance i's ordering-0 index, or nullptr; sets m_bSwapped when
    // the index is one of the entry's colour-swapped forms.
    CRevPerfEntry* Find(const CRevBoard& board, int i);
    // Adds the result nResult (1 black won, 2 white won, else a draw) of the
    // game the position comes from to instance i's filling.
    void Register(const CRevBoard& board, int i, int nResult);

    // Reads one section, replacing every entry. Answers false when the file
    // ends inside the section or the section is damaged; the records read
    // before stay (a record whose filling is already present is skipped).
    bool Load(std::FILE* file);
    // Writes one section. Answers false when a write fails.
    bool Save(std::FILE* file) const;
    // Appends this type's section of perf.txt (UTF-8; the caller converts).
    void WriteText(std::string& out) const;

    int GetUseRate() const;
    // Removes every entry.
    void Clear();

    int32_t m_nType;
    int32_t m_nTableSize;
    int32_t m_nEntry;
    int32_t m_nSquare;
    std::vector<CRevPerfEntry*> m_ppSlot; // m_nTableSize slots
    int32_t m_bSwapped;

  private:
    CRevPerfEntry* NewEntry(int k, int s, int m, int sm);

    CRevPartPerf2 m_Shape;               // index transforms of this type (no table)
    std::deque<CRevPerfEntry> m_Entries; // owns every entry
};
