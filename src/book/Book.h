// CBook: the opening book - a tree of game lines, every line stored in the
// orientation whose first move is f5, so the root always stands for f5. The
// book owns two pools, one of cells and one of child-pointer slots, handed out
// from large blocks; nothing is freed one by one, only Reset and destruction
// free whole blocks. It reads and writes the binary book file and its text
// form, registers text files of game lines, and chooses book moves.
//
// Values: CBookCell::m_nValue is a win rate from black's side, -100 .. 100,
// and decides the book's choice; CBookCell::m_nDiscs is the mean result of the
// lines below a cell, the value in discs that is shown for its move; results
// are black discs minus white discs. The first two are stale between Add and
// the next CalcValue.
//
// Threads: the engine reads the book (Find, Choose) on its worker thread; the
// book is changed only on the window thread and never during a search.
#pragma once

#include <cstdint>
#include <string>

#include "book/BookCell.h"

class CBook {
  public:
    static constexpr int kBlockSize = 0x40000; // cells, or child slots, per block
    static constexpr int kMaxBlocks = 256;     // blocks per pool

    // A book on the given files, holding the root alone until Load: for the
    // running program its owner passes data/book.dat and data/book.txt beside
    // the executable. Tests may shrink the pools.
    CBook(const std::string& datFile, const std::string& textFile, int blockSize = kBlockSize,
          int maxBlocks = kMaxBlocks);
    ~CBook();
    CBook(const CBook&) = delete;
    CBook& operator=(const CBook&) = delete;

    // Frees both pools and starts again with one block each and the root (f5) alone.
    void Reset();

    // A fresh cell, or nullptr after the message "CBook::AllocCell() : 管理サイズを超えました。".
    CBookCell* AllocCell();
    // n consecutive child slots, or nullptr after the matching AllocArray message.
    CBookCell** AllocArray(int n);

    // The cell at the end of a move line (game orientation, ended by 0xFF), or
    // nullptr. A line of one move answers the root; a first move other than
    // d3, c4, f5, e6 is never found.
    CBookCell* Find(const uint8_t* line) const;
    // Registers a move line with its result (black discs minus white discs).
    // A line already in the book, or a prefix of one, changes nothing. Answers
    // false only when a pool ran full: the line is then left out entirely and
    // the tree is unchanged.
    bool Add(const uint8_t* line, int result);
    // The child of cell for move (book orientation), found or appended, with its
    // m_nResult set to result; nullptr (cell unchanged) when a pool is full.
    CBookCell* AddChild(CBookCell* cell, int move, int result);
    // Recomputes m_nValue and m_nDiscs of every cell from the results of the leaves.
    void CalcValue();

    int CountCell() const;
    static int CountLine(const CBookCell* cell); // leaves at or below cell
    // (cell blocks x 2 + child blocks) x 1 MB, the figure the study dialog shows.
    long long GetMemorySize() const;

    // 0 for f5, 1 for c4, 2 for d3, 3 for e6, -1 for any other first move.
    static int GetSymmetry(int firstMove);
    // Maps a square of the game into the book's orientation under a type, and
    // back again (each transform is its own inverse).
    static int Transform(int type, int square);

    // Chooses a child of cell for colour (1 black, 2 white) in book mode 1-4
    // (1 best; 2, 3, 4 random among the children within 10, 20, 30 of the
    // best). Draws one NextRandom unless the mode is 1 or the cell has a single
    // child. nullptr for a leaf. The tree is not changed.
    const CBookCell* Choose(const CBookCell* cell, int color, int mode) const;

    // Replaces the tree by the contents of m_strFile. A file that cannot be
    // opened or is damaged (ends inside a cell, a child count above 127, a
    // square above 63) shows "定石ファイル(%s)がオープンできませんでした。" and
    // leaves the book as it was (at construction: the root alone). Should a
    // pool run full, the lines read so far stay and the answer is false.
    bool Load();
    // Writes the tree to m_strFile (through a temporary file, so a failed save
    // keeps the old file); on failure shows the same message.
    bool Save() const;
    // Writes every line to m_strTextFile as "f5d6c3 -2" lines; "%sが開けません。" on failure.
    bool WriteText() const;
    // Registers every game line of a text file, then runs CalcValue. With
    // maxMoves above 0 only the first maxMoves moves of each line go into the
    // book, their leaf carrying the result of the whole game; a game that
    // shares those moves with a line registered before adds nothing. Answers
    // false when the file cannot be opened ("%sが開けません。").
    bool ReadText(const std::string& path, int maxMoves = 0);

    CBookCell* m_pRoot = nullptr;
    std::string m_strFile;     // data/book.dat
    std::string m_strTextFile; // data/book.txt

    CBookCell** m_pCellBlock = nullptr;   // up to m_nMaxBlocks blocks of m_nBlockSize cells
    int m_nCellBlock = 0;                 // blocks in use
    int m_nCellUsed = 0;                  // cells handed out from the newest block
    CBookCell*** m_pArrayBlock = nullptr; // up to m_nMaxBlocks blocks of m_nBlockSize slots
    int m_nArrayBlock = 0;
    int m_nArrayUsed = 0;

  private:
    void Init();
    void FreeBlocks();
    // Builds the tree from a checked file image; false when a pool ran full
    // and only part of it was read.
    bool BuildFromBytes(const uint8_t* data);

    int m_nBlockSize;
    int m_nMaxBlocks;
};
