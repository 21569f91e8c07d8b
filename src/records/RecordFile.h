// CRecordFile: one record file (*.pmv) - a whole game as the document holds
// it - decoded into plain fields, checked, and encoded back byte for byte.
// The document copies its members in and out; the file tools print it.
//
// Layout (little-endian, no padding):
//   title     archive string "Pelmora"
//   version   archive string "0.1"
//   body, 6164 bytes, offsets from its first byte:
//      0  position record (76)   m_Board
//     76  i8  x 64               m_cMoveNo, by square
//    140  i8  x 64               m_cMover, by move number
//    204  64 position records    m_History
//   5068  i32 m_nCurrent        5072 i32 m_nLast
//   5076  f64 x 64 m_dBlackTimeAt   5588 f64 x 64 m_dWhiteTimeAt
//   6100  i32 m_bShowEval       6104 i32 reserved (0)
//   6108  i32 m_nState          6112 i32 m_bGameOver     6116 i32 m_nTurn
//   6120  i32 m_nBlack          6124 i32 m_nWhite
//   6128  f64 m_dBlackTime      6136 f64 m_dWhiteTime
//   6144  i32 m_nMode           6148 i32 m_nBlackLevel   6152 i32 m_nWhiteLevel
//   6156  i32 m_bBlackRandom    6160 i32 m_bWhiteRandom
// Position record: i32 move number, i32 black count, i32 white count, i8 x 64 cells.
// Archive string: length (one byte below 255; else 0xFF + u16 below 0xFFFE;
// else 0xFF, 0xFFFF + u32) and that many code-page-932 bytes. On reading,
// 0xFF + u16 0xFFFE announces UTF-16 text: a second length prefix follows,
// counting UTF-16 units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/RevBoard.h"

class CPelmoraDoc;

class CRecordFile {
  public:
    static constexpr size_t kPositionSize = 76;
    static constexpr size_t kBodySize = 6164;

    std::string m_strTitle; // code page 932, as in the file
    std::string m_strVersion;
    CRevBoard m_Board;
    int8_t m_cMoveNo[64];
    int8_t m_cMover[64];
    CRevBoard m_History[64];
    int32_t m_nCurrent;
    int32_t m_nLast;
    double m_dBlackTimeAt[64];
    double m_dWhiteTimeAt[64];
    int32_t m_bShowEval;
    int32_t m_nReserved;
    int32_t m_nState;
    int32_t m_bGameOver;
    int32_t m_nTurn;
    int32_t m_nBlack, m_nWhite;
    double m_dBlackTime, m_dWhiteTime;
    int32_t m_nMode;
    int32_t m_nBlackLevel, m_nWhiteLevel;
    int32_t m_bBlackRandom, m_bWhiteRandom;

    std::string m_strError; // why the last Decode or Validate failed (for the file tools)

    CRecordFile();

    void FromDocument(const CPelmoraDoc& doc);
    // Copies the game into the document; boards get no empty list and m_nFound 0.
    void ToDocument(CPelmoraDoc& doc) const;

    std::vector<uint8_t> Encode() const;
    // Reads the layout: both strings, then exactly the body and nothing after it.
    bool Decode(const uint8_t* data, size_t size);
    // Checks title and version against the expected ones (code page 932) and
    // every field against its range and the rules of the game.
    bool Validate(const std::string& title, const std::string& version);

    // Whole-file input and output. WriteFileSafely writes a temporary file
    // beside path and renames it over path only once it is complete.
    static bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out,
                              std::string& error);
    static bool WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes,
                                std::string& error);

  private:
    bool Fail(const std::string& why);
    bool CheckPosition(const CRevBoard& board, const char* what);
};
