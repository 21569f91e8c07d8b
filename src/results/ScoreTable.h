// CScoreTable: the user's results against the computer - wins, draws and
// losses per level 1-11 - and the rating derived from them. Rebuilt from the
// results log rec.txt at start-up; every game against the computer appends
// one line to it.
#pragma once

#include <string>

class CScoreTable {
public:
    int m_nWin[11];          // games the user won against level n (index n - 1)
    int m_nDraw[11];
    int m_nLose[11];
    int m_nLevelRating[11];  // fixed rating of each computer level
    int m_nRating;           // the user's rating

    CScoreTable();
    // Rebuilds counts and rating from the log; a missing file leaves the table empty.
    bool ReadLog(const std::string& path);
    // Appends one line (code page 932, CR LF) and updates the table; answers whether it was written.
    bool AddGame(const std::string& path, const std::string& version, const std::string& dateTime,
                 const std::string& color, int level, int seconds, int diff,
                 const std::string& record);
    void UpdateRating(int level, int diff);
};
