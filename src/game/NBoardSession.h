// CNBoardSession: the engine behind the NBoard protocol (version 2), the line
// protocol in which NBoard and other Othello GUIs talk to their engines. It
// keeps the game the GUI has set up - the moves from the starting position,
// passes written as moves, as the GUI counts them - and drives the engine on
// its worker thread. It reads commands from an input stream and answers on an
// output stream, flushed after every line; complaints go to an error stream.
//
// Commands and replies:
//   nboard 2             -> set myname Pelmora
//   set game GGF         the game (a GGF game from the starting position)
//   set depth N          the level, see LevelOfDepth
//   set contempt N       accepted, without effect
//   move F5[/eval/time]  plays the move (PA: a pass) on the session's board
//   go                   -> nodestats, then === F5/eval/time (=== PA for a
//                        pass; the eval left blank for the only legal move).
//                        The move is not played: the GUI sends it back.
//   hint N               -> up to N lines "book F5 eval games 0" from the
//                        opening book when the position is in it, else
//                        "search F5 eval 0 depth" for the best N moves; then
//                        nodestats (after a search) and an empty status line
//   ping N               -> pong N
//   learn                -> learned (the game is not added to the book)
//   analyze              -> analysis movesMade eval for every position of the
//                        game from the last back to the first, then status
// Evaluations are from the side to move's point of view, in discs. The depth
// of a search line is the level's search depth, "100%" for an exact solve and
// "100%W" for a win/loss solve (whose evaluation is then 1, 0 or -1). A
// position without a choice (a pass or a single move) is valued by the end of
// its forced line (CForcedLine), whose moves begin the line's PV. Anything
// unknown or wrong gets a line on the error stream and changes nothing.
//
// Threads: Run reads the input on a thread of its own, which posts every line
// to the queue the engine reports to, so that commands and reports are
// handled one at a time on the calling thread. While a search runs, the
// commands read wait their turn, except ping and set game: they stop the
// search at once, and its result is never sent (what was asked before them
// and has not started yet is still carried out, in order). At the end of the
// input the commands read are carried out, then Run returns.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/RevBoard.h"
#include "engine/StopWatch.h"
#include "platform/MessageTarget.h"

class CRevEngine;

class CNBoardSession {
  public:
    // The engine is not owned; nothing else may start it while Run runs.
    CNBoardSession(CRevEngine& engine, std::ostream& out, std::ostream& err);
    ~CNBoardSession();
    CNBoardSession(const CNBoardSession&) = delete;
    CNBoardSession& operator=(const CNBoardSession&) = delete;

    // Carries out the commands of in to its end.
    void Run(std::istream& in);

    // The level of "set depth N": levels 1-8 search N plies, so N up to 8 is
    // that level; 9 and more is level 10 (9 plies like level 9, but solving
    // exactly from 19 empty squares instead of 17, for win/loss from 21
    // instead of 19). Level 11 plays on a clock and is never chosen.
    static int LevelOfDepth(int depth);

  private:
    enum ETask { TASK_NONE, TASK_GO, TASK_HINT, TASK_ANALYZE };
    struct SPosition {
        CRevBoard m_Board;
        int m_nColour;
    };

    CRevEngine& m_Engine;
    std::ostream& m_Out;
    std::ostream& m_Err;
    IMessageTarget* m_pEngineTarget;   // where the engine reported before the session
    CMessageQueue m_Queue;             // the engine's reports and the input lines
    std::mutex m_InputLock;            // guards m_Input
    std::deque<std::string> m_Input;   // lines read, one per posted input message
    std::deque<std::string> m_Pending; // commands waiting for the search to end

    // The game: every move from the start, CForcedLine::kPass for a pass.
    std::vector<int> m_History;
    CRevBoard m_Board;
    int m_nTurn = BLACK;
    uint8_t m_cMoveLine[64]; // the squares of m_History, ended by 0xFF (the book's key)
    int m_nLevel = 6;

    // The running search and what it is for.
    ETask m_nTask = TASK_NONE;
    CStopWatch m_Watch;
    int m_nSearchColour = BLACK; // the side to move in the searched position
    int m_nSign = 1;             // -1: that side is not the one the answer is for
    int m_nHintCount = 0;
    std::vector<int> m_ForcedMoves;     // the forced line that leads to the searched position
    std::vector<SPosition> m_Analysis;  // the positions of the game, by moves made
    int m_nAnalysisAt = 0;              // the position being valued
    std::map<std::string, int> m_Known; // values found by this analysis, for the side to move
    std::string m_strSearchKey;         // the searched position in m_Known

    void Send(const std::string& line);
    void Complain(const std::string& text);
    // A line read: ping and set game stop the search; then it waits its turn.
    void Arrive(const std::string& line);
    // Carries out one command.
    void Execute(const std::string& line);
    void SetGame(const std::string& ggf);
    void PlayMove(const std::string& text);
    void Go();
    void Hint(int count);
    // The book lines of the position, best first; false when it is not in the book.
    bool HintFromBook(int count);
    // The positions of the game, valued from the last back to the first.
    void Analyze();
    // Sends the values of the positions from m_nAnalysisAt back to the
    // first, until one needs a search; status once the first is sent.
    void NextAnalysis();
    // The result of the search of m_nTask: square, the move it chose.
    void OnResult(int square);
    // moveLine: the game's moves to the position, for the book; nullptr
    // searches without the book.
    void Start(const CRevBoard& board, int colour, const uint8_t* moveLine, bool allMoves);
    void StopSearch();
    void Reset();
    void Play(int move);
    std::string DepthText() const;
    // A value of the finished search (black's side) in discs for colour.
    int Discs(int value, int colour) const;
    void SendNodeStats();
};
