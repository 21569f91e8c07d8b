// CRevPartPerf2: the value table of one pattern type as the engine uses it.
// Every filling of the pattern's squares (the pattern index, base-4 digits of
// the cells, first square most significant) maps to a signed byte: -126 ...
// 126 from black's point of view, or -127 when the filling has no data.
// The table is written once when the engine is built (perf.dat) and only read
// afterwards, so any number of threads may evaluate with it at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/RevBoard.h"

// Marks a filling that was never registered; it contributes nothing.
constexpr int8_t PERF_NO_VALUE = -127;

// value x 5 / 126 as a double for every value byte (indexed by the byte read
// as unsigned), 0.0 for PERF_NO_VALUE: the contribution of one instance.
const double* PerfValueScale();

class CRevPartPerf2 {
  public:
    CRevPartPerf2();
    CRevPartPerf2(const CRevPartPerf2&) = delete;
    CRevPartPerf2& operator=(const CRevPartPerf2&) = delete;

    // Sets the sizes for pattern type nType (0-9) and fills the table with
    // PERF_NO_VALUE. An unknown type shows the error box and leaves the part empty.
    void Init(int nType);

    // Pattern index of instance i in ordering o, read from the cells.
    int GetIndex(const CRevBoard& board, int i, int o) const;
    // Exchanges the colours of every digit (1 <-> 2).
    int SwapColor(int index) const;
    // Reverses the digit order.
    int Reverse(int index) const;
    // Empties the board and writes the digits of index onto the squares of
    // instance 0, ordering 0, through CRevBoard::SetCells.
    void Decode(int index, CRevBoard& board) const;
    // The index of the reflected filling (ordering 1 of the same filling):
    // Reverse for types 1-9, decode and read back through ordering 1 for type 0.
    int Mirror(int index) const;

    // Part value from black's point of view: the sum over the instances of
    // value x 5 / 126 (-5 ... 5 per instance, so -20 ... 20; -10 ... 10 for
    // type 6). Reads the board's bitboards (PatternIndex.h).
    double GetValue(const CRevBoard& board) const;

    // Reads one section of the weight file. Answers false when the file ends
    // inside the section or the section is damaged; the records read before
    // stay in the table.
    bool Load(std::FILE* file);

    int32_t m_nType;
    int32_t m_nTableSize;
    int32_t m_nSquare;
    std::unique_ptr<int8_t[]> m_pValue; // m_nTableSize entries
};
