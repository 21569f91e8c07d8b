// CPelmoraDoc: the one game of the program - the position on the board, the
// record of every position and move reached (for stepping back and forth,
// printing and saving), the players and levels of both colours, the game
// state, both clocks, the settings and the results log. The controller and
// the view read and write its members directly; the document itself only
// starts games, records moves and turns the game into and out of a text
// record, a record file (*.pmv, see CRecordFile) or a GGF game (*.ggf, see
// CGgfFile).
//
// Bad input (a damaged record file, a text record that is not a game) never
// changes the game: it is reported with a message box and answered false.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/RevBoard.h"
#include "records/GgfFile.h"
#include "records/PelmoraSettings.h"
#include "results/ScoreTable.h"

class IDocumentHost;

enum { STATE_THINK = 0, STATE_INPUT = 1, STATE_STOP = 2, STATE_END = 3 };
enum { MODE_YOU_BLACK = 0, MODE_YOU_WHITE = 1, MODE_HUMANS = 2, MODE_COMPUTERS = 3 };

class CPelmoraDoc {
  public:
    std::string m_strTitle;    // "Pelmora": first string of every record file
    std::string m_strVersion;  // PELMORA_VERSION ("0.1"): second string of every record file
    CRevBoard m_Board;         // the position shown, played on and searched
    int8_t m_cMoveNo[64];      // by square: number (1-60) of the move that placed it, else 0
    int8_t m_cMover[64];       // by move number k >= 1: colour that made move k; [0] unused
    CRevBoard m_History[64];   // [k]: the position after k moves (move number k + 1)
    int32_t m_nCurrent;        // history index of m_Board
    int32_t m_nLast;           // history index of the last recorded position
    double m_dBlackTimeAt[64]; // m_dBlackTime when the position of each history index arose
    double m_dWhiteTimeAt[64]; // the same for m_dWhiteTime
    // [k]: the engine's value of the position at history index k as it was
    // reported while the game was played (the computer's decision there, or
    // the analysis of the evaluation display), from black's side in the
    // engine's units (CValueText); kNoValue where no search finished. Kept
    // only while the program runs: record files do not carry it.
    int32_t m_nValueAt[64];
    static constexpr int32_t kNoValue = -99999999; // EVAL_UNKNOWN of the engine
    int32_t m_bShowEval;                           // evaluation display on
    int32_t m_nState;                              // STATE_*
    int32_t m_bGameOver;                           // the game was played to its end
    int32_t m_nTurn;                               // colour to move, 1 black or 2 white
    int32_t m_nBlack, m_nWhite;                    // disc counts shown
    double m_dBlackTime, m_dWhiteTime;             // thinking time used by each colour, seconds
    int32_t m_nMode;                               // MODE_*
    int32_t m_nBlackLevel, m_nWhiteLevel;          // computer levels 1-11 for each colour
    int32_t m_bBlackRandom, m_bWhiteRandom;        // random-play flag of the computer per colour
    int32_t m_nBookMode;                           // settings: use of the opening book, 0-4
    int32_t m_nFirstPut;   // settings: first move as black, 0 d3, 1 c4, 2 f5, 3 e6
    int32_t m_nLevelR;     // settings: level of analysis searches, 1-11
    int32_t m_bNoCut;      // settings: analysis evaluates every legal move
    int32_t m_nRevSpeed;   // settings: flip animation, 0 fast, 1 normal, 2 slow
    CScoreTable m_Results; // the user's results against the computer
    std::string m_strDir;  // the program's directory, ending in '/'

    // Takes the user's settings, opens the study dialog when the command-line
    // words after the program name are exactly {"-book"}, and reads the
    // results log.
    explicit CPelmoraDoc(const std::vector<std::string>& commandLine = {},
                         IDocumentHost* host = nullptr,
                         const CPelmoraSettings& settings = CPelmoraSettings());

    void SetHost(IDocumentHost* host) { m_pHost = host; }

    // New game through the new-game dialog: true on OK (game reset), false on cancel.
    bool OnNewDocument();
    // Starting position, empty record; the state from m_nMode.
    void ResetGame();
    // Plays the legal move of colour on square and records it; the values
    // of the positions it replaces are forgotten.
    void RecordMove(int square, int colour);
    // Keeps value (black's side) as the engine's value of the position shown.
    void KeepValue(int value);
    void ForgetValues(int fromIndex = 0);
    // The move line: squares of the moves leading to m_Board, ended by 0xFF (room for 61 bytes).
    void GetMoveList(uint8_t* out) const;
    // The text record of the moves leading to m_Board, e.g. "F5d6C3".
    std::string GetRecordText() const;
    // Replaces the game by the moves of a text record as a game between two
    // people. A record that ends the game leaves the finished game
    // (STATE_END, m_bGameOver). Text that is not a playable record changes
    // nothing, shows a message and answers false.
    bool PasteRecord(const std::string& text);

    // The record file: bytes of the whole game, and reading them back. A
    // failed read shows "予期しないファイル形式です。" and changes nothing.
    std::vector<uint8_t> SaveToBytes() const;
    bool LoadFromBytes(const std::vector<uint8_t>& bytes);
    // The same over a file; saving goes through a temporary file beside the
    // target, so a failed save leaves the old file whole. Failures are reported.
    // The name's extension picks the form: ".ggf" a GGF file (saved as one
    // game; opened at its only game, or at the one the host lets the user
    // choose), ".txt" (opening only) a text record read as a paste reads it,
    // anything else a record file.
    bool SaveToFile(const std::string& path) const;
    bool LoadFromFile(const std::string& path);

    // The game as a GGF game: all recorded moves (a stopped game's later
    // moves too) with the seconds each took, the players ("あなた" for a
    // person, "Lv n" for the computer), the result once the game is over, and
    // date as its DT.
    CGgfFile::Game GetGgfGame(const std::string& date) const;
    // Replaces the game by a GGF game. The players' names give the mode and
    // the computer's levels ("Lv n" a computer, any other name a person);
    // the clocks are the sums of the moves' seconds. A finished game shows
    // its end; otherwise the game goes on as "再開" would go on. A game that
    // cannot be played shows why, changes nothing and answers false.
    bool LoadGgfGame(const CGgfFile::Game& game);

  private:
    IDocumentHost* m_pHost;
    void StopEngine();
    bool LoadGgfFile(const std::string& path);
    bool LoadTextFile(const std::string& path);
};
