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
//     table (two entries a bucket, the shallower replaced; the positions of
//     fewer than kNearEmpties empty squares in a small near table of their
//     own that stays in the processor's cache), try an enhanced
//     transposition cut (the children's stored bounds) and order their moves:
//     the table's move first, then fewest replies for the opponent, with
//     parity and corner terms; from kEvalEmpties on the pattern evaluation
//     of each child weighs in too (with the order statistics of
//     data/order.dat, CRevEngine::m_pOrderPerf), and from kReplyEmpties on
//     the evaluation after the opponent's best reply leads;
//   - smaller nodes keep no table and take their moves by the parity of the
//     board's quadrants, then by a fixed square priority; at 6 empty squares
//     fewest replies for the opponent come before both;
//   - the last four empty squares are searched by hand-written code without
//     move lists;
//   - stable discs of the opponent bound the score from above: when that
//     bound is at or below alpha the node is cut without a search; among the
//     last four squares, at windows far from the middle of the scale, so do
//     the discs that no move on an empty square could turn (and the mover's
//     bound it from below).
// The engine's stop and clock are polled at every sixteenth node with a table
// (or a stop flag shared with the engine's thread, see ShareStop).
//
// The search is compiled twice, for x86-64-v2 and for processors with AVX2
// and BMI2 (EndSearchKernel.h); the solver picks one copy once, at start-up.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class CRevEngine;

// Empty squares from which a node uses the table and sorts its moves.
constexpr int kTableEmpties = 7;
// Empty squares from which a node tries the enhanced transposition cut.
constexpr int kEtcEmpties = 8;
// Positions of fewer empty squares than this are kept in the near table.
constexpr int kNearEmpties = 9;
// Empty squares from which the evaluation takes part in the move order, and
// its weight: a quarter of a reply per disc of evaluation.
constexpr int kEvalEmpties = 12;
constexpr int kEvalWeight = 16384;
// Empty squares from which the order follows the evaluation after the
// opponent's best reply instead (a quarter of a reply per disc), with fewest
// replies second. From 14 the nodes were fewer (1.5 %), but the evaluations
// of the replies cost more than those nodes.
constexpr int kReplyEmpties = 15;
constexpr int kReplyWeight = 16384;
// Empty squares from which a principal-variation node whose window reaches
// the top of the scale first looks for a move to a perfect score, and the
// nodes its tests have in their first round.
constexpr int kPerfectTestEmpties = 12;
constexpr int64_t kPerfectTestBudget = 2048;

// One table entry, 32 bytes: the position (both bitboards, 16 bytes), the
// bounds of its score for the side to move (-64 ... 64), the best move (0xFF
// none), the empty squares and the date of the solve that wrote it (an entry
// of another date counts as free; 0 is never a solve's date), then padding.
struct SEndEntry {
    uint64_t m_nOwn;
    uint64_t m_nOpp;
    int8_t m_cLower;
    int8_t m_cUpper;
    uint8_t m_cMove;
    uint8_t m_cEmpties;
    uint8_t m_cDate;
    uint8_t m_cPad[11];
};
static_assert(sizeof(SEndEntry) == 32, "a table entry is 32 bytes");

// Two entries a bucket, one cache line.
struct alignas(64) SEndBucket {
    SEndEntry m_Entry[2];
};

// What one search works on: the table, the engine to poll and the counters.
struct SEndState {
    SEndBucket* m_pTable = nullptr;
    uint64_t m_nMask = 0;          // buckets - 1
    SEndBucket* m_pNear = nullptr; // positions of fewer than kNearEmpties empty squares
    uint64_t m_nNearMask = 0;
    uint8_t m_nDate = 1;    // entries of other dates are free
    int64_t m_nEntries = 0; // entries of this date
    CRevEngine* m_pEngine = nullptr;
    // Polled instead of the engine when set: the solvers that work beside
    // the engine's thread share the stop its thread raises.
    const std::atomic<bool>* m_pStopFlag = nullptr;
    bool m_bPollEngine = true; // the engine is polled (from its own thread only)
    bool m_bStopped = false;   // the engine asked for a stop
    int m_nPollWait = 1;       // nodes with a table until the engine is polled again
    // A search ends (as if stopped, with m_bOutOfBudget set) once m_nNodes
    // reaches this.
    int64_t m_nBudgetEnd = INT64_MAX;
    bool m_bOutOfBudget = false;
    int64_t m_nLeaves = 0; // positions scored at the end of the game
    int64_t m_nNodes = 0;  // the others
};

// The engine as the search sees it: the stop poll (true: stop), and the
// pattern evaluation of a position for the side to move (own), in discs.
bool EndSolverPoll(CRevEngine& engine);
int EndSolverEval(CRevEngine& engine, uint64_t own, uint64_t opp);
// The same evaluation for the replies to a node's moves, from pattern
// indices that follow the moves (kEndIndexWords of them, 32-byte aligned):
// EndSolverIndices gives the indices of a position (own as black);
// EndSolverMoveIndices those after own played sq turning flips; and
// EndSolverReplyEval the evaluation, for the side that moved first, of the
// position after the other side replied on sq turning flips (own and opp:
// the discs after the reply), from the indices before the reply. Each answers
// what EndSolverEval answers for the same position.
constexpr int kEndIndexWords = 40;
void EndSolverIndices(uint64_t own, uint64_t opp, int32_t* pIndex);
void EndSolverMoveIndices(const int32_t* pParent, int32_t* pChild, int sq, uint64_t flips);
int EndSolverReplyEval(CRevEngine& engine, const int32_t* pParent, int sq, uint64_t flips,
                       uint64_t own, uint64_t opp);

// The two copies of the search (EndSearchKernel.h).
namespace EndSearchV2 {
int Search(SEndState& state, uint64_t own, uint64_t opp, int alpha, int beta);
int Test(SEndState& state, uint64_t own, uint64_t opp, int alpha);
// The legal moves in the order a principal-variation node tries them.
int OrderedMoves(SEndState& state, uint64_t own, uint64_t opp, int* squares);
// A move of own to a perfect score (64), tested as a principal-variation node
// tests its moves, or -1 (none, or the search was stopped).
int PerfectMove(SEndState& state, uint64_t own, uint64_t opp);
// The table's bounds and move of a position (false: none); a search's
// result stored as the search stores it.
bool Lookup(const SEndState& state, uint64_t own, uint64_t opp, int* lower, int* upper, int* move);
void Record(SEndState& state, uint64_t own, uint64_t opp, int alpha, int beta, int score, int move);
uint64_t Stable(uint64_t own, uint64_t opp);
// The kernel's flips and legal moves as this copy computes them, for tests.
uint64_t FlipsAt(int s, uint64_t own, uint64_t opp);
uint64_t LegalMoves(uint64_t own, uint64_t opp);
} // namespace EndSearchV2
namespace EndSearchAvx2 {
int Search(SEndState& state, uint64_t own, uint64_t opp, int alpha, int beta);
int Test(SEndState& state, uint64_t own, uint64_t opp, int alpha);
int OrderedMoves(SEndState& state, uint64_t own, uint64_t opp, int* squares);
int PerfectMove(SEndState& state, uint64_t own, uint64_t opp);
bool Lookup(const SEndState& state, uint64_t own, uint64_t opp, int* lower, int* upper, int* move);
void Record(SEndState& state, uint64_t own, uint64_t opp, int alpha, int beta, int score, int move);
uint64_t Stable(uint64_t own, uint64_t opp);
uint64_t FlipsAt(int s, uint64_t own, uint64_t opp);
uint64_t LegalMoves(uint64_t own, uint64_t opp);
} // namespace EndSearchAvx2

class CEndSolver {
  public:
    // log2 of the table's buckets: 2^20 buckets of 64 bytes, 64 MB.
    static constexpr int kTableBits = 20;
    // Short of memory the table halves down to 2^kFallbackBits buckets, and
    // then takes kFallbackBuckets inside the solver.
    static constexpr int kFallbackBits = 10;
    static constexpr int kFallbackBuckets = 16;
    // log2 of the buckets the smallest solves use (4 MB); a solve of n empty
    // squares uses 2^(n - 5) buckets, up to the whole table.
    static constexpr int kSmallestPartBits = 16;
    // log2 of the buckets of the near table, for the positions of few empty
    // squares: small enough to stay in the processor's second-level cache.
    static constexpr int kNearBits = 12;

    // Which copy of the search runs.
    enum EKernel { KERNEL_V2 = 0, KERNEL_AVX2 = 1 };
    // Whether this processor can run the AVX2 copy.
    static bool HasAvx2();
    // The copy the solvers use: the AVX2 one where the processor has it.
    // Tests switch to compare the two.
    static EKernel GetKernel();
    static void SetKernel(EKernel kernel);

    // tableBits: log2 of the table's buckets (small tables for tests).
    explicit CEndSolver(int tableBits = kTableBits);
    ~CEndSolver();
    CEndSolver(const CEndSolver&) = delete;
    CEndSolver& operator=(const CEndSolver&) = delete;

    // Forgets every stored bound (the table is kept allocated): a new date,
    // and the memory cleared only when the dates wrap around.
    void Clear();

    // Allocates the table now and has the system give it all its pages, which
    // the first large solve would otherwise wait for as it reaches them (on
    // these machines some tens of milliseconds for the whole table): for a
    // benchmark that times the solves alone.
    void Prepare();

    // The score of the position (own to move) within alpha < beta, fail-soft.
    // engine supplies the stop poll; after a stop (engine.m_nAbort set) the
    // answer means nothing and nothing of the cut search was stored.
    int Search(CRevEngine& engine, uint64_t own, uint64_t opp, int alpha, int beta);

    // Whether the position's score is above alpha (a null-window search):
    // answers a score > alpha or <= alpha, fail-soft.
    int Test(CRevEngine& engine, uint64_t own, uint64_t opp, int alpha);

    // A solver working beside others polls pStop, instead of the engine or,
    // with pollEngine, as well (nullptr: the engine alone again); WasStopped
    // tells whether the last search was cut.
    void ShareStop(const std::atomic<bool>* pStop, bool pollEngine = false) {
        m_State.m_pStopFlag = pStop;
        m_State.m_bPollEngine = !pStop || pollEngine;
    }
    bool WasStopped() const { return m_State.m_bStopped; }
    // Whether the table holds a bound of the position (own to move) proved
    // since the last Clear.
    bool Holds(uint64_t own, uint64_t opp) const {
        int lower, upper, move;
        return Lookup(own, opp, lower, upper, move);
    }
    // The legal moves of own in the order the search tries them at a
    // principal-variation node (the table's move first); answers their number.
    int OrderedMoves(CRevEngine& engine, uint64_t own, uint64_t opp, int* squares);
    // A move of own to a perfect score (a full board of its colour), looked
    // for as a principal-variation node whose window reaches the top of the
    // scale looks for one; -1 when there is none or the search was stopped
    // (WasStopped).
    int PerfectMove(CRevEngine& engine, uint64_t own, uint64_t opp);
    // The table's bounds and best move of a position (false: it holds none),
    // and a search's fail-soft result in the window alpha ... beta stored as
    // the search stores its own.
    bool Lookup(uint64_t own, uint64_t opp, int& lower, int& upper, int& move) const;
    void Record(uint64_t own, uint64_t opp, int alpha, int beta, int score, int move);

    // Nodes visited since the counters were last taken: positions scored at
    // the end of the game, and the others.
    int64_t TakeLeaves();
    int64_t TakeNodes();

    // Entries in use, counted one by one (for tests), and in percent of the
    // table as the search kept count (the result line's "Cache").
    int64_t CountEntries() const;
    int GetFillRate() const;
    // Buckets of the table allocated (0 before the first solve).
    int GetTableBuckets() const;

    // Stable discs of own (discs no sequence of moves can turn), for tests.
    static uint64_t StableDiscs(uint64_t own, uint64_t opp);

  private:
    void Allocate();
    // Before a search: the table allocated, and for the first search after a
    // Clear the part of it this solve uses.
    void Begin(uint64_t own, uint64_t opp);

    struct SFree {
        size_t m_nBytes;
        void operator()(SEndBucket* p) const;
    };
    std::unique_ptr<SEndBucket, SFree> m_pTable;
    std::unique_ptr<SEndBucket[]> m_pNear;
    SEndState m_State;
    SEndBucket m_Fallback[kFallbackBuckets];
    int m_nTableBits;
    uint64_t m_nFullMask = 0; // buckets allocated - 1
    bool m_bUsed = false;     // searched since the last Clear
};
