// CRevPerfSet: the study dialog's pattern statistics, ten CRevPartPerf for
// types 0-9, and the path of data/perf.dat. Loaded when the study dialog is
// built, grown by Register, written by Save (perf.dat) and WriteText (perf.txt).
#pragma once

#include <memory>
#include <string>

#include "core/RevBoard.h"
#include "eval/RevPartPerf.h"

class CRevPerfSet {
  public:
    // Constructs part t with type t and sets m_strFile to <program dir>data/perf.dat.
    CRevPerfSet();

    // Registers every instance of every type (38 updates) with the game result
    // nResult: 1 black won, 2 white won, 0 a draw.
    void Register(const CRevBoard& board, int nResult);

    // Reads m_strFile. A file that cannot be opened shows "評価値ファイル(%s)が
    // オープンできませんでした。" and leaves the tables as they are; a file that
    // ends early or is damaged keeps what was read and shows the same message.
    bool Load();
    // Writes m_strFile through a temporary file that replaces it only when
    // complete; on failure shows the same message and leaves the file as it was.
    bool Save() const;
    // Writes <program dir>data/perf.txt (Shift-JIS, LF). On failure shows
    // "評価値テキストファイル(%s)がオープンできませんでした。".
    bool WriteText() const;

    // The same with other paths (tests, tools).
    bool LoadFile(const std::string& path);
    bool SaveFile(const std::string& path) const;
    bool WriteTextFile(const std::string& path) const;

    std::unique_ptr<CRevPartPerf> m_aPart[10]; // part t has type t (a part is built with its type)
    std::string m_strFile;
};
