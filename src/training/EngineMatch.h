// CEngineMatch: plays two engine settings, A and B, against each other from a
// list of opening positions. Every opening is played twice, once with A as
// black and once with A as white. Each game starts from the opening's
// position and runs to the end by the rules: a side without a legal move
// passes, and the game is over when neither side can move. Games run on
// several threads at once, each thread with its own two engines (one per
// side), so that a two-core machine searches two games at a time.
//
// The engines are driven as the game drives them: the book mode, the
// first-move setting, the clock of the side to move in whole seconds and the
// all-moves flag off are set before each Start, and the result message of the
// engine's current search carries the move.
//
// Results are disc counts at the end of the game; m_nDiff is black discs minus
// white discs, DiffForA the same from A's side.
//
// Threads: Prepare constructs every engine on the calling thread
// (construction loads the data files and may show messages); Play plays the
// games on that thread and on worker threads, and the progress callback runs
// on any of them, one call at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/RevBoard.h"

class CRevEngine;
class CMessageQueue;

// A data set's own pattern-mode stage weights, beside its book.dat and
// perf.dat: a fit as the regression writes it (A_Result.txt), made into a
// table as the program makes its own, with the given rows of moves 20, 30,
// 40, 50 and 59 over the fit unless the player says "anchors=0".
constexpr const char* kStageWeightFile = "stage-weights.txt";

// One side of the match, written "level=7,book=1,random=0,nodata" or
// "level=5,data=DIR".
struct SMatchPlayer {
    int m_nLevel = 1;            // 1-11
    int m_nBookMode = 1;         // 0 no book, 1 best, 2-4 random, 5 computer vs computer
    int m_bRandom = 0;           // the engine's random option
    bool m_bNoData = false;      // empty book and pattern tables, as without data files
    std::string m_strDataDir;    // the data set's folder, ending in '/'; empty: the program's data/
    bool m_bKeepAnchors = true;  // stage-weights.txt of the data set read with the given rows
    double m_dClockMinutes = 15; // level 11: its clock of 15 minutes scaled to this (measuring)
    bool m_bNoClock = false;     // level 11 without its clock: the table depth, as in an analysis
    std::string m_strText;       // the settings as written

    // Sets m_strDataDir to dir with its trailing '/'.
    void SetDataDir(const std::string& dir) {
        m_strDataDir = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    }
};

// An opening: moves from the standard start, played by alternate colours
// (a side without a move passes).
struct SMatchOpening {
    std::string m_strText; // as written, e.g. "f5d6c4d3c2b3b4b5"
    std::vector<uint8_t> m_cMoves;
};

struct SMatchGame {
    int m_nOpening = 0; // index into the openings
    bool m_bAIsBlack = true;
    CRevBoard m_Board{};           // final position
    int m_nDiff = 0;               // black discs minus white discs at the end
    int m_nEngineMoves = 0;        // moves chosen by the engines
    int m_nPasses = 0;             // passes after the opening
    std::string m_strRecord;       // text record of the whole game, opening included
    double m_dSeconds[2] = {0, 0}; // thinking time of A and of B
    int64_t m_nNodes[2] = {
        0, 0}; // nodes A and B counted (m_nNode + m_nLeaf + m_nTempLeaf of each search)
    int m_nTimeOuts[2] = {0, 0}; // searches of A and of B cut by level 11's clock
    std::string m_strError;      // empty when the game was played to its end

    int DiffForA() const { return m_bAIsBlack ? m_nDiff : -m_nDiff; }
};

class CEngineMatch {
  public:
    CEngineMatch(const SMatchPlayer& a, const SMatchPlayer& b);
    ~CEngineMatch();
    CEngineMatch(const CEngineMatch&) = delete;
    CEngineMatch& operator=(const CEngineMatch&) = delete;

    // Reads "key=value,..." (keys level, book, random, data, and the flag
    // nodata). false with a message in error for anything else. The clock
    // minutes are not part of the text: the match sets them for both sides.
    static bool ParsePlayer(const std::string& text, SMatchPlayer& out, std::string& error);
    // Reads a move string and replays it from the start; false when it is
    // not a sequence of legal moves.
    static bool ParseOpening(const std::string& text, SMatchOpening& out, std::string& error);
    // One opening per line; blank lines and lines starting with '#' are
    // skipped. false, with the file and line in error, when the file cannot
    // be read, a line is not an opening or no opening is left.
    static bool ReadOpenings(const std::string& path, std::vector<SMatchOpening>& out,
                             std::string& error);

    // The position after the opening and the colour to move there.
    static void OpeningPosition(const SMatchOpening& opening, CRevBoard& board, int& colour);

    // Gives a freshly built engine the data player asks for: nothing to do
    // for the program's data/, an empty book and empty pattern tables for
    // nodata, the two files of the player's directory otherwise. false when
    // those files cannot be read (their messages have been shown).
    static bool PrepareEngine(CRevEngine& engine, const SMatchPlayer& player);

    // Plays one game from the opening. Both engines post to queue and must
    // not be searching; they may be one engine playing itself. m_nOpening is
    // left 0. When stop is given and becomes true, the game ends before the
    // next move with m_strError "stopped".
    static SMatchGame PlayGame(const SMatchOpening& opening, bool aIsBlack, CRevEngine& engineA,
                               const SMatchPlayer& a, CRevEngine& engineB, const SMatchPlayer& b,
                               CMessageQueue& queue, const std::atomic<bool>* stop = nullptr);
    // Real seconds per second of level 11's schedule for the player: its
    // clock minutes / 15 at level 11, 1 otherwise.
    static double ClockScale(const SMatchPlayer& player);

    // Builds one engine per entry of players, in that order, on this thread,
    // and prepares each (PrepareEngine). Messages about the program's data
    // files of a player that uses them go to notes, each once; others are
    // dropped. false with a message in error (and engines empty) when the
    // data files of a player could not be read.
    static bool BuildEngines(const std::vector<const SMatchPlayer*>& players,
                             std::vector<std::unique_ptr<CRevEngine>>& engines,
                             std::vector<std::string>& notes, std::string& error);

    // Draws every engine's table keys anew from the random state keyState
    // (the random state itself is left as it was): engines built one after
    // another, each seeded from the clock, then search alike, so that a
    // position decides the same way on whichever engine it falls to.
    static void ShareTableKeys(std::vector<std::unique_ptr<CRevEngine>>& engines,
                               uint32_t keyState);

    // Runs work(j) for j = 0 ... jobs - 1, job 0 on this thread and each
    // other on a thread of its own; when all have ended, stops every engine's
    // worker, so that the queues the engines posted to may then be freed.
    static void RunJobs(int jobs, const std::function<void(int)>& work,
                        std::vector<std::unique_ptr<CRevEngine>>& engines);

    // Builds two engines for each of jobs games at once and prepares them
    // (PrepareEngine). false with a message in error when a side's data
    // files could not be read. Messages about the program's data files of a
    // side that uses them are kept in m_Notes, each once; others are dropped.
    bool Prepare(int jobs, std::string& error);
    // Plays both games of every opening on the prepared engines. m_Games
    // holds them in opening order, A as black first; a game that went wrong
    // carries its m_strError.
    void Play(const std::vector<SMatchOpening>& openings);
    // Prepare with at most as many jobs as games, then Play.
    bool Run(const std::vector<SMatchOpening>& openings, int jobs, std::string& error);

    // Called after every finished game with the number finished so far.
    std::function<void(const SMatchGame& game, int done, int total)> m_Progress;
    std::vector<std::string> m_Notes;
    std::vector<SMatchGame> m_Games;

  private:
    SMatchPlayer m_A;
    SMatchPlayer m_B;
    std::vector<std::unique_ptr<CRevEngine>> m_Engines; // A and B of job 0, then of job 1...
};
