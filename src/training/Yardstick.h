// CYardstick: judges the engine's move choices against positions valued by
// another program (CValuedPositions). The engine decides every position at a
// level - book off, random off, no clock; level 11 may be given seconds per
// move instead - and each choice is scored by its loss, the best value of
// the position minus the chosen move's value. The figures, by stage of the
// game and over all: the positions, the mean loss per move in discs and the
// share of best moves (loss 0).
//
// Determinism. Every decision starts from empty tables (no solve carried
// over from the position before), every engine draws its table keys from one
// fixed random state and solves on its own thread, so a choice depends on
// the position and the level alone: at levels 1-10 the figures are the same
// for any number of jobs and any order. Level 11 with seconds per move
// depends on the machine's speed.
//
// Threads: Prepare builds the engines on the calling thread; Run decides on
// that thread and on worker threads, and the progress callback runs on any
// of them, one call at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "training/ValuedPositions.h"

class CRevEngine;

// The tally of a set of choices.
struct SYardstickTally {
    int m_nPositions = 0;
    int64_t m_nLossSum = 0;     // discs
    int64_t m_nLossSquares = 0; // the sum of the losses' squares
    int m_nBest = 0;            // choices with loss 0
    int m_nLowMove = 0;         // move numbers of the positions counted, low ...
    int m_nHighMove = 0;        // ... and high (both 0 while none is)

    void Add(int moveNo, int loss);
    double MeanLoss() const { return m_nPositions ? double(m_nLossSum) / m_nPositions : 0.0; }
    double BestShare() const { return m_nPositions ? double(m_nBest) / m_nPositions : 0.0; }
    // Half the width of the mean loss's 95% interval (1.96 standard errors;
    // 0 below two positions).
    double LossMargin() const;
};

// One engine's choice in one position.
struct SYardstickChoice {
    int m_nSquare = -1; // the engine's answer
    int m_nLoss = -1;   // its loss; -1 when the square is not among the listed moves
    double m_dSeconds = 0;
};

struct SYardstickReport {
    std::vector<SYardstickChoice> m_Choices; // one per position, in their order
    std::vector<SYardstickTally> m_Stages;   // CYardstick::kStageCount of them
    SYardstickTally m_All;
    // Choices that are not among a position's listed moves: "line N: why".
    std::vector<std::string> m_Errors;
    double m_dSeconds = 0; // wall-clock time of the run
};

class CYardstick {
  public:
    // Stages by move number: up to 19, 20-29, 30-39, 40 on.
    static constexpr int kStageCount = 4;
    static int StageOf(int moveNo);

    // Reads levels written "7", "1-10", "5,7,9" or "1-3,8" (each 1-11) into
    // levels, in the order written, each once. false with a message in error.
    static bool ParseLevels(const std::string& text, std::vector<int>& levels, std::string& error);
    // Seconds a move, written as 1 or a list 0.5,1; each 0.01 ... 3600.
    static bool ParseSeconds(const std::string& text, std::vector<double>& seconds);
    // The items of a comma-separated list, empty ones kept.
    static std::vector<std::string> SplitList(const std::string& text);

    // Scores one choice per position (squares[i] for positions[i]) into a
    // report's tallies and errors; choices keep their seconds.
    static void Score(const std::vector<SValuedPosition>& positions,
                      const std::vector<SYardstickChoice>& choices, SYardstickReport& report);

    // The engine's decision in the position at the level: book off, random
    // off, no clock, from empty tables; seconds > 0 gives level 11 that time
    // for the move. The square, or -1 without an answer.
    static int Decide(CRevEngine& engine, const SValuedPosition& position, int level,
                      double seconds = 0);

    CYardstick();
    ~CYardstick();
    CYardstick(const CYardstick&) = delete;
    CYardstick& operator=(const CYardstick&) = delete;

    // Builds one engine per job, with the data of dataDir (empty: the
    // program's data/; else book.dat, perf.dat and stage-weights.txt there,
    // as a match reads a data set). false with a message in error when those
    // files cannot be read. Messages about the program's data files are kept
    // in m_Notes.
    bool Prepare(int jobs, const std::string& dataDir, std::string& error);
    // Decides every position on the prepared engines and scores the choices.
    SYardstickReport Run(const std::vector<SValuedPosition>& positions, int level,
                         double seconds = 0);

    // Called after every decision with the number done so far.
    std::function<void(int done, int total)> m_Progress;
    std::vector<std::string> m_Notes;

  private:
    std::vector<std::unique_ptr<CRevEngine>> m_Engines;
};
