// CGgfFile: a file of Othello games in the Generic Game Format of the game
// servers (*.ggf), read into games and written back. It owns the games.
//
// A file is games one after another, blanks (line ends) between them:
//   (;GM[Othello]PC[Pelmora]DT[2026.12.15_15:48:32.UTC]PB[あなた]PW[Lv 5]
//    RE[+12]TY[8]BO[8 -------- ... --------- *]B[F5//1.20]W[D6//0.85]...;)
// Every game is read by CRecordReader, which checks its moves against the
// rules; a game it refuses (another starting position, an illegal move)
// stays in the list with the reason, so the other games of the file can
// still be chosen. A file that is not made of whole games (cut off, junk
// between the games, no game at all) is refused as a whole.
//
// Writing: one game a line, each line ended by CR LF. Moves are written
// "B[F5//1.20]": the square in capitals, an empty value, the seconds the
// move took (two decimals; nothing after the square when unknown). A side
// that has to pass gets "W[PA]" before the other side's next move. RE is
// the disc difference from black's side ("+12", "-4", "+0"), written only
// for a game played to its end.
//
// Encoding: GGF is ASCII. The only text outside ASCII the program writes is a
// player's name (the person is "あなた"), written as UTF-8 bytes: UTF-8 never
// uses a byte below 0x80 inside a character, so "]" and "\" keep their
// meaning for every GGF reader, while code page 932 could end a character in
// "\". "]" and "\" inside a name get a backslash. On reading, a name that is
// not valid UTF-8 is taken as code page 932 (files of older Japanese tools).
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "records/RecordReader.h"

class CGgfFile {
  public:
    struct Game {
        std::string m_strBlack;                   // PB, UTF-8
        std::string m_strWhite;                   // PW, UTF-8
        std::string m_strDate;                    // DT as written
        std::string m_strResult;                  // RE as written, "" when none
        std::vector<CRecordReader::Move> m_Moves; // passes left out, they follow from the rules
        int m_nTurn = BLACK;                      // the side to move after the moves
        std::string m_strError;                   // why the game cannot be played; "" when it can
    };

    std::vector<Game> m_Games;
    std::string m_strError; // why the last Read or ReadFile failed, one Japanese sentence

    // Reads the text of a whole file. False (m_strError set, m_Games empty)
    // when it is not a sequence of whole GGF games.
    bool Read(const std::string& text);
    // Reads a file (at most 64 MB); false when it cannot be read or Read refuses it.
    bool ReadFile(const std::string& path);

    // The games, one a line, as the file holds them.
    std::string Write() const;
    static std::string GameText(const Game& game);
    // Writes Write() through a temporary file and a rename: on failure the
    // old file stays as it was. error gets the reason.
    bool WriteFile(const std::string& path, std::string* error = nullptr) const;

    // Player names: the person is "あなた", the computer "Lv n" with its level.
    static std::string PersonName();
    static std::string ComputerName(int level);
    // The level in a computer's name ("Lv 5" gives 5), 0 for any other name.
    static int ComputerLevel(const std::string& name);
    // A DT value for the moment t, in UTC: "2026.12.15_15:48:32.UTC".
    static std::string DateText(std::time_t t);
    // One line about game number index (from 1) for a list to choose from:
    // "2. あなた - Lv 5  +12  2026.12.15  38手", the reason when it cannot be played.
    static std::string Describe(const Game& game, int index);
};
