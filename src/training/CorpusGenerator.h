// CCorpusGenerator: makes game corpora for the pattern statistics, the book
// and the weight fit. The program plays itself, one game per opening, from
// openings of random legal moves drawn from a seed (or from a list), and each
// game becomes one corpus line: the text record (capital column letter for a
// black move, small for a white one, passes leave no trace), a space, and
// black's discs minus white's discs on the final board. It owns one engine
// per job; each engine plays both sides of its games without the book.
//
// Determinism. Game i's opening and level come from the seed and i alone,
// every engine draws its table keys from one fixed random state, and every
// game starts from empty tables, so game i is the same whichever engine
// plays it: the lines depend on the seed and the games asked for, not on the
// number of jobs or on thread timing. A run of games [I, I + G) holds the
// same lines as those games of a longer run from 0, so a large corpus can be
// made in pieces.
//
// Distinct games. Random opening i is drawn again until its position (discs
// and side to move) differs from the positions of every opening before it,
// from game 0 on; so no two games of one seed start from the same position,
// whichever pieces they were made in. Openings from a list must reach
// distinct positions.
//
// Threads: Prepare builds the engines on the calling thread; Play plays on
// that thread and on worker threads, and the progress callback runs on any
// of them, one call at a time. RequestStop may be called from any thread and
// from a signal handler.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "training/EngineMatch.h"

class CRevEngine;

struct SCorpusSettings {
    int m_nLevelLow = 6; // each game's level is drawn from low ... high
    int m_nLevelHigh = 6;
    int m_nRandomPlies = 8; // length of the random openings
    int m_nFirstGame = 0;   // number of the first game in the seed's sequence
    int m_nGames = 1;
    uint64_t m_nSeed = 1;
    // The data the engines play with: empty for the program's data/, else a
    // data set as a match reads it (book.dat, perf.dat, stage-weights.txt).
    std::string m_strDataDir;
};

struct SCorpusGame {
    int m_nIndex = 0; // number in the seed's sequence, from 0 (as --first-game counts)
    int m_nLevel = 1;
    SMatchOpening m_Opening;
    bool m_bDone = false;
    std::string m_strLine;  // the corpus line, without its line end, once played
    std::string m_strError; // why the game was not played to its end
};

class CCorpusGenerator {
  public:
    // Levels with a fixed depth; level 11 plays by its clock, which no seed
    // can repeat.
    static constexpr int MAX_LEVEL = 10;
    static constexpr int MAX_RANDOM_PLIES = 40;

    CCorpusGenerator();
    ~CCorpusGenerator();
    CCorpusGenerator(const CCorpusGenerator&) = delete;
    CCorpusGenerator& operator=(const CCorpusGenerator&) = delete;

    // Reads a level "6" or a range "5-7" within 1 ... MAX_LEVEL.
    static bool ParseLevels(const std::string& text, int& low, int& high, std::string& error);
    // The level of game index: low, or one of low ... high drawn from the seed.
    static int GameLevel(const SCorpusSettings& settings, int index);
    // The corpus line of a game played to its end.
    static std::string CorpusLine(const SMatchGame& game);
    // Writes the lines, each followed by a line feed, through a temporary
    // file that replaces path only when complete. false with the reason in
    // error (path then untouched).
    static bool WriteCorpus(const std::string& path, const std::vector<std::string>& lines,
                            std::string& error);

    // Keeps the first opening of list that reaches each position (with its
    // side to move) and drops the later ones; returns how many it dropped.
    static int DropRepeatedOpenings(std::vector<SMatchOpening>& list);

    // The games of settings with random openings, or with the openings of
    // list (game i plays list[i], from m_nFirstGame on). false with a
    // message in error when the list is too short or repeats a position, or
    // when the random openings run out of distinct positions.
    bool Plan(const SCorpusSettings& settings, const std::vector<SMatchOpening>* list,
              std::string& error);

    // Builds min(jobs, games) engines with the planned settings' data. false
    // with a message in error when the data files cannot be read.
    bool Prepare(int jobs, std::string& error);
    // Plays the planned games on the prepared engines until all are done, a
    // game fails or a stop is requested.
    void Play();
    // Ends Play soon, or at once when it has not begun: the games in play
    // are cut off and no new one is started.
    void RequestStop() { m_bStop.store(true); }

    // Safe during Play: the games finished so far, and the lines of the
    // finished games in a row from the first one (what a file may hold).
    int CountDone() const;
    std::vector<std::string> ReadyLines() const;
    // The first failure of a game, empty when none failed.
    std::string GetFailure() const;

    const std::vector<SCorpusGame>& GetGames() const { return m_Games; }

    // Called after every finished game with the games finished so far and
    // the games planned; it may call CountDone, ReadyLines and RequestStop.
    std::function<void(int done, int total)> m_Progress;
    std::vector<std::string> m_Notes; // messages about the program's data files

  private:
    std::string m_strDataDir; // of the planned settings
    std::vector<SCorpusGame> m_Games;
    std::vector<std::unique_ptr<CRevEngine>> m_Engines;
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_Mutex; // guards m_Games' results, m_nDone and m_strFailure
    std::mutex m_ProgressMutex; // one progress call at a time
    int m_nDone = 0;
    std::string m_strFailure;
};
