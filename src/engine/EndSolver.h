// CEndSolver: the exact endgame search behind the solving modes (exact and
// win/loss). Given a position as two bitboards - the discs of the side to
// move and of the other side - it proves the final disc difference under
// best play, or whether it lies above or below a bound. It owns its own
// transposition table (allocated on the first solve), which keeps bounds that
// stay true from one solve to the next.
//
// Scores: discs of the side to move minus discs of the other side at the end
// of the game, -64 ... 64; squares left empty when neither side can move
// count for nobody. Searches are fail-soft: a score at or below alpha is an
// upper bound, at or above beta a lower bound, in between exact.
//
// Method, in the manner of the strong endgame solvers:
//   - the root (the engine's Think) runs one full-window search for its first
//     move and null-window tests for the others (principal variation search);
//     below it every node is a null-window search;
//   - nodes with kTableEmpties or more empty squares probe and store the
//     table (two entries a bucket, the shallower replaced), try an enhanced
//     transposition cut (the children's stored bounds) and order their moves:
//     the table's move first, then fewest replies for the opponent, with
//     corner and parity terms;
//   - smaller nodes keep no table and take their moves by the parity of the
//     board's quadrants, then by a fixed square priority;
//   - the last four empty squares are searched by hand-written code without
//     move lists;
//   - stable discs of the opponent bound the score from above: when that
//     bound is at or below alpha the node is cut without a search.
// The engine's stop and clock are polled at the nodes with a table.
#pragma once

#include <cstdint>
#include <memory>

class CRevEngine;

class CEndSolver {
  public:
    // Empty squares from which a node uses the table and sorts its moves.
    static constexpr int kTableEmpties = 7;
    // Empty squares from which a node tries the enhanced transposition cut.
    static constexpr int kEtcEmpties = 10;
    // log2 of the table's buckets (two 32-byte entries each): 64 MB.
    static constexpr int kTableBits = 20;

    CEndSolver();
    ~CEndSolver();
    CEndSolver(const CEndSolver&) = delete;
    CEndSolver& operator=(const CEndSolver&) = delete;

    // Forgets every stored bound (the table is kept allocated).
    void Clear();

    // The score of the position (own to move) within alpha < beta, fail-soft.
    // engine supplies the stop poll; after a stop (engine.m_nAbort set) the
    // answer means nothing and nothing of the cut search was stored.
    int Search(CRevEngine& engine, uint64_t own, uint64_t opp, int alpha, int beta);

    // Whether the position's score is above alpha (a null-window search):
    // answers a score > alpha or <= alpha, fail-soft.
    int Test(CRevEngine& engine, uint64_t own, uint64_t opp, int alpha);

    // Nodes visited since the counters were last taken: positions scored at
    // the end of the game, and the others.
    int64_t TakeLeaves();
    int64_t TakeNodes();

    // Entries in use, for tests.
    int64_t CountEntries() const;

    // Stable discs of own (discs no sequence of moves can turn), for tests.
    static uint64_t StableDiscs(uint64_t own, uint64_t opp);

  private:
    struct SEntry;
    struct SBucket;

    void Allocate();
    const SEntry* Probe(uint64_t own, uint64_t opp) const;
    void Store(uint64_t own, uint64_t opp, int empties, int alpha, int beta, int score, int move);

    int PVNode(uint64_t own, uint64_t opp, int alpha, int beta, int empties);
    int NWSTable(uint64_t own, uint64_t opp, int alpha, int empties);
    int NWSShallow(uint64_t own, uint64_t opp, int alpha, int empties);
    int NWS(uint64_t own, uint64_t opp, int alpha, int empties);
    int Solve4(uint64_t own, uint64_t opp, int alpha);
    int Solve3(uint64_t own, uint64_t opp, int alpha, int x1, int x2, int x3);
    int Solve2(uint64_t own, uint64_t opp, int alpha, int x1, int x2);
    int Solve1(uint64_t own, uint64_t opp, int x);
    bool Poll();

    struct SBucketDeleter {
        void operator()(SBucket* p) const;
    };
    std::unique_ptr<SBucket, SBucketDeleter> m_pTable;
    uint64_t m_nMask = 0;
    CRevEngine* m_pEngine = nullptr;
    bool m_bStopped = false;
    int64_t m_nLeaves = 0;
    int64_t m_nNodes = 0;
};
