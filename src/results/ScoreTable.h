// CScoreTable: the user's results against the computer - wins, draws and
// losses per level 1-11 - and the rating derived from them. Rebuilt from the
// results log rec.txt at start-up; every game against the computer appends
// one line to it. Nothing else is stored: the rating is the replay of the log
// from its first line.
//
// rec.txt is code page 932 text with CR LF line ends, one line per game:
//   version,date time,colour,level,seconds,difference,text record
//   0.1,2015/3/7 21:5:9,B,5,312,-12,F5d6C3d3C4
// Lines starting with '#' are comments. The difference is the user's discs
// minus the computer's on the final board: above 0 a win, 0 a draw.
//
// Ratings are plain points: the user's starts at 0, each level has a fixed
// one (50 for level 1 up to 1200 for levels 10 and 11), and every game moves
// the user's by a step that depends on the gap between the two.
#pragma once

#include <string>

class CScoreTable {
  public:
    int m_nWin[11]; // games the user won against level n (index n - 1)
    int m_nDraw[11];
    int m_nLose[11];
    int m_nLevelRating[11]; // fixed rating of each computer level
    int m_nRating;          // the user's rating

    CScoreTable();
    // Rebuilds counts and rating by replaying the log. A missing file leaves
    // the table empty and answers false without a message. Comment lines and
    // damaged lines (not seven fields, a level, time or difference that is not
    // a whole number, a level outside 1-11) are passed over; the file is only read.
    bool ReadLog(const std::string& path);
    // Counts the game, moves the rating and appends its line (code page 932,
    // CR LF); answers whether the line was written. When the file cannot be
    // written the user is told, and the game still counts for this run.
    bool AddGame(const std::string& path, const std::string& version, const std::string& dateTime,
                 const std::string& color, int level, int seconds, int diff,
                 const std::string& record);
    // Moves m_nRating by the result of one game; diff is from the user's side.
    // A level outside 1-11 changes nothing.
    void UpdateRating(int level, int diff);

  private:
    void Count(int level, int diff);
    void Clear();
};
