// CGameAnalysis: "棋譜解析" - every position of a game line searched at one
// level, one position after the other on the engine's worker thread, with
// every legal move valued (the engine's all-moves analysis), and each move
// played judged against the best one. It owns the results; it borrows the
// engine for the time of the walk and gives it back untouched in its game
// settings (the game's searches set their own before each start).
//
// Method: for position k with a colour to move, the engine is started with
// the analysis settings (no book, no clock, no random play, every root move
// with the full window) and the reports go to a target of the analysis's
// own, so the game's controller never sees them. When its result arrives
// the per-move values are read: the best value is the position's value and
// the loss of the move played is
//     loss = value of the best move - value of the move played,
// both in discs from the mover's side (never below 0). Where the level would
// solve for win/loss only, the position is solved exactly instead, so every
// loss is a number of discs. A position with only one move loses nothing and
// takes the value of the position after it; the final position of a finished
// game is worth its disc difference.
//
// The walk ends when every position is done, when Cancel is called, or when
// somebody else takes the engine (a Start or Stop of the game retires the
// analysis's search: TakenOver). Results of the positions done so far are
// kept in every case.
//
// Values are from black's side; discs are final margins or the evaluation
// in discs (CValueText's scale without the 60 of a proven result).
#pragma once

#include "analysis/GameLine.h"
#include "records/PelmoraDoc.h"

#include <array>
#include <cstdint>
#include <vector>

class CRevEngine;
class IMessageTarget;

struct SPositionResult {
    bool m_bDone = false; // searched (or settled without a search)
    int m_nBest = -1;     // the best square, -1 none (only move, no move)
    int m_nValue = 0;     // the position's value, black's side, discs
    bool m_bValued = false;
    int m_nLoss = 0;       // loss of the move played, discs from the mover's side
    bool m_bExact = false; // the values are proven results
    // The engine's value of each square (black's side, its units), or a
    // marker code; kept to judge another move played from here.
    std::array<int32_t, 64> m_nMoveEval;
    SPositionResult() { m_nMoveEval.fill(CPelmoraDoc::kNoValue); }
};

class CGameAnalysis {
  public:
    // Moves that lose this many discs or more are marked as mistakes.
    static constexpr int kMistake = 4;

    // Starts the walk of line at level (1-11): the engine must be idle (the
    // caller has stopped the game's search). reports receives the engine's
    // messages, which go to OnEngineMessage. Answers false when the line
    // has no position to search (the results are then complete already).
    bool Start(const CGameLine& line, int level, CRevEngine& engine, IMessageTarget& reports);
    // Takes the walk up again after a stop, with the positions not yet
    // done (the game stepped to another position and gave the engine
    // back). Answers false when there is nothing left to do.
    bool Continue(CRevEngine& engine, IMessageTarget& reports);
    // A posted message: true when it was a report of the analysis's current
    // search and has been handled (the next position started, or the walk
    // finished); anything else is left alone.
    bool OnEngineMessage(unsigned message, intptr_t wParam, intptr_t lParam);
    // Stops the walk; the search is stopped only while it is still the
    // analysis's. Results so far stay.
    void Cancel();
    // True, ending the walk, when the analysis's search was retired by
    // somebody else's Start or Stop while the walk ran.
    bool CheckTakenOver();

    bool IsRunning() const { return m_bRunning; }
    bool IsComplete() const; // every position done
    int Level() const { return m_nLevel; }
    // Positions done and to do, and the whole progress in percent.
    int Done() const;
    int Total() const { return static_cast<int>(m_Results.size()); }
    int Progress() const;

    const CGameLine& Line() const { return m_Line; }
    const std::vector<SPositionResult>& Results() const { return m_Results; }
    // The value of position k for the graph: its own, or for an only move
    // the value after it; false when not known.
    bool ValueAt(int k, int& discs) const;
    // The loss of the move played from position k; false when k was not
    // analysed or no move was played there.
    bool LossAt(int k, int& discs) const;
    // The results of another line kept for the positions both lines share
    // (the game went on or was changed after the analysis); the rest are
    // forgotten. Not while running.
    void Rebase(const CGameLine& line);
    void Clear();

    // Discs of an engine value: a proven result is its margin, an
    // evaluation itself.
    static int Discs(int value);
    // The loss of playing played for colour, from the per-square values of
    // an all-moves search (black's side): best - played from the mover's
    // side, 0 when played is the best or has no value.
    static int Loss(const int32_t* moveEval, int played, int colour, int* best = nullptr);

  private:
    // Takes the engine from the game and searches the first position left.
    bool Run(CRevEngine& engine, IMessageTarget& reports);
    // Starts the search of the next position to do, or finishes the walk.
    void StartNext();
    // Starts the engine on position k of the line (exact: solved exactly).
    void StartEngine(int k, bool exact);
    void Finish();
    // The position k's search settled from the engine's values.
    void Settle(int k, const int32_t* moveEval, int result);

    CGameLine m_Line;
    std::vector<SPositionResult> m_Results;
    CRevEngine* m_pEngine = nullptr;
    IMessageTarget* m_pReports = nullptr;
    IMessageTarget* m_pGameTarget = nullptr; // the engine's own target, given back at the end
    uint8_t m_cMoveLine[64];                 // the moves up to the position searched, 0xFF ended
    int m_nLevel = 1;
    int m_nCurrent = -1; // position searched
    int m_nPercent = 0;  // of that search
    uint32_t m_nSerial = 0;
    bool m_bRunning = false;
};
