// The engine's decision (Think) and its midgame search (Search).
//
// Method. Think runs the configuration and the opening steps; when they leave
// the decision open it orders the root moves once by a static evaluation and
// deepens iteratively: depths 1, 2, ... and then straight to the maximum (in
// a solving mode the whole rest of the game), each iteration searching every
// root move with a fixed-depth alpha-beta search over the transposition table.
// The previous iteration's best move goes first; outside the solving modes
// the root window is an aspiration window of +-8 around the previous value,
// with no second search when the value falls outside it.
//
// Solving modes: the iterations before the last only order the root moves
// (up to kSolvePrepDepth); the last is proved by the endgame solver
// (SolveRootMoves, EndSolver.h): the first root move with the full window,
// every other one by null-window tests against the best so far, searched
// again for its exact value only when it beats it. In win/loss mode the
// windows are those of a win, a draw and a loss. From kParallelEmpties empty
// squares on the solves are shared among threads (CSplitSolve), an exact
// solve of every root move by sharing out the moves (SolveEveryRootMove,
// RevEngineSolveAll.cpp).
//
// Scores are ints from black's point of view in final-disc-margin units:
// static values -59 ... 59, proven results 60 and beyond, full window
// -125 ... 125. Black maximises, white minimises, nothing is negated. A node
// gets its caller's running value v and bound b; it starts its own value x at
// b and cuts at c = v (fail-hard: the answer stays between the two). A leaf
// score beyond the window - a finished game, an evaluated position - is
// brought back to the window's edge; otherwise a node could store a value
// beyond its cut, which the table reads as exact.
//
// Search, one node:
//   1. poll for a stop (every 200 calls) and the clock;
//   2. a full board is scored as a finished game; at depth 0 the position is
//      evaluated;
//   3. the side to move, or a pass (the node plays on with the caller's own
//      window), or the end of the game;
//   4. the table probe (move numbers up to 55) may settle the node, tighten
//      its start value and name up to two moves to try first;
//   5. the moves: the table's moves, then the rest in the square order; with
//      no table move, ordered by RevEngineOrder.cpp;
//   6. each move on a copy of the position (never undone); on the last empty
//      square the move is scored without playing it, at depth 1 the copy is
//      evaluated;
//   7. the store into the table.
// Counters: m_nLeaf / m_nTempLeaf count the positions scored (final / earlier
// iterations), m_nNode the nodes of the final iteration that listed moves.
//
// Speed: the search runs on bitboards (NodeBits) with the table keys and,
// outside the solving modes, the pattern indices carried down and updated by
// the changed cells; moves are read out of the legal-move mask in the square
// order, positions evaluated from their bitboards (the legal squares found
// for the move order used again by the evaluation), and the table entries of
// the children fetched ahead. The tests
// hold it equal, answers and counters, to their step-by-step reference on
// CRevBoard copies (tests/core/ReferenceSearch.h).
#include <cstring>

#include "book/OpeningSteps.h"
#include "engine/RevEngine.h"
#include "engine/SearchBits.h"
#include "engine/SplitSolve.h"
#include "eval/EvalKernel.h"
#include "eval/PatternShape.h"
#include "eval/RevEval.h"
#include "eval/StageWeight.h"

using namespace SearchBits;

namespace {

constexpr int kFullWindow = kFullWindowScore;
constexpr int kAspiration = 8;
// The deepest preparatory iteration of a solve: they only order the root
// moves for the solver, which needs no more.
constexpr int kSolvePrepDepth = 6;
// Level 11 on its clock takes the larger table from this budget (real seconds) on.
constexpr double kLargeTableSeconds = 0.5;

} // namespace

int CRevEngine::Think(const SEngineRequest& request) {
    m_Request = request;
    m_Watch.Restart(); // as the worker does before its decision
    return Think();
}

int CRevEngine::Think() {
    // The depth and the mode for this position; the first report.
    Configure();
    Report(0);

    // Fresh counters and move values.
    m_nLeaf = m_nTempLeaf = m_nNode = 0;
    m_bWinStop = m_bBookMove = m_bTimeOut = 0;
    m_nPoll = 0;
    for (int s = 0; s < 64; s++)
        m_nMoveEval[s] = EVAL_UNKNOWN;

    // Keep the table only for a second solve of the same kind.
    const bool solving = IsSolving();
    const bool winLoss = IsWinLossMode();
    const bool reuse = (winLoss && m_nLastMode == 1) || (m_bExact && m_nLastMode == 2);
    if (!reuse) {
        // Level 11's larger table pays only in searches long enough to fill
        // the other (and clearing it takes milliseconds).
        const bool large = m_bTimeControl && !solving &&
                           m_Plan.m_dBudget * m_Request.m_dClockScale >= kLargeTableSeconds;
        m_Hash.ClearAt(large ? CRevHash::kTimedTableBits : CRevHash::kTableBits);
        if (solving)
            ClearSolvers();
    }

    // The root's moves.
    const CRevBoard& root = *m_Request.m_pBoard;
    int moves[64];
    const int n = root.ListMoves(moves, m_Request.m_nColor, -1, -1);

    // The opening steps.
    SOpeningInput in;
    in.m_pBoard = &root;
    in.m_nColor = m_Request.m_nColor;
    in.m_pMoveLine = m_Request.m_pMoveLine;
    in.m_pMoves = moves;
    in.m_nMoves = n;
    // A solve proves the position, and an analysis of every move values every
    // move: neither takes the book's word. The book's lines are whole games,
    // so they reach far into the level's solving range; from there on the
    // solver decides.
    in.m_nBookMode = (solving || m_Request.m_bAllMoves) ? 0 : m_Request.m_nBookMode;
    in.m_nFirstPut = m_Request.m_nFirstPut;
    in.m_bStudy = m_Request.m_bStudy;
    const SOpeningAnswer opening = COpeningSteps::Decide(m_Book, in, m_nMoveEval);
    if (opening.m_nMove == COpeningSteps::kNoMove) {
        m_nResult = opening.m_nResult;
        return EVAL_NO_MOVE;
    }
    if (opening.m_nMove >= 0) {
        m_nResult = opening.m_nResult;
        m_bBookMove = opening.m_bBookMove;
        return opening.m_nMove;
    }

    // The depth step of the iterations (a solve deepens to the end).
    int step = 1;
    if (solving) {
        step = 5;
        m_nDepth = 61 - root.m_nMoveNo;
    }

    // Root ordering by the evaluation of each move's position.
    const bool black = m_Request.m_nColor == BLACK;
    int scores[64];
    for (int k = 0; k < n; k++) {
        CRevBoard copy;
        copy.Copy(root);
        copy.Put(moves[k], m_Request.m_nColor);
        scores[k] = Evaluate(copy, Opponent(m_Request.m_nColor));
    }
    SortMoves(moves, scores, n, black);
    const int firstScore = scores[0];

    // The running figures of the root.
    m_nCurBest = moves[0];
    m_bBlackWin = m_bWhiteWin = 0;
    int best = -1;
    m_nCurValue = m_nCurMove = m_nCurDepth = m_nAbort = 0;
    int v = 0;
    int previous = 0;
    bool moveDone = false; // a root move of the running iteration was completed

    // Level 11 on its clock deepens while the budget allows (CMoveClock): the
    // iteration expected to be the last runs as the final one. The root
    // values of the last iteration completed are kept in doneValues for the
    // moves the final iteration does not value (it was never begun, or the
    // hard limit cut it).
    const bool byTime = m_bTimeControl && !solving;
    double iterationStart = 0, lastIteration = 0, iterationBefore = 0;
    int runValues[64], doneValues[64];
    bool haveDone = false;

    // The iterations.
    for (int i = 1; i <= m_nDepth; i++) {
        if (byTime) {
            const double now = ClockSeconds();
            if (i > 1) {
                iterationBefore = lastIteration;
                lastIteration = now - iterationStart;
                const CMoveClock::ENext next = CMoveClock::NextIteration(
                    now, lastIteration, iterationBefore, m_Plan.m_dBudget);
                if (next == CMoveClock::ENext::Stop) {
                    m_nDepth = i - 1;
                    break;
                }
                if (next == CMoveClock::ENext::SearchLast)
                    m_nDepth = i;
            }
            iterationStart = now;
        } else if (i + step >= m_nDepth || reuse || m_Request.m_bAllMoves ||
                   (solving && i > kSolvePrepDepth)) {
            i = m_nDepth;
        }
        const int final = i == m_nDepth;
        m_nCurDepth = i;

        int b;
        if (best == -1 || solving) {
            v = black ? -kFullWindow : kFullWindow;
            b = -v;
        } else {
            v = black ? previous - kAspiration : previous + kAspiration;
            b = black ? previous + kAspiration : previous - kAspiration;
        }

        if (best != -1) {
            int k = 0;
            while (moves[k] != best)
                k++;
            for (; k > 0; k--)
                moves[k] = moves[k - 1];
            moves[0] = best;
        }
        if (final && solving) {
            const int cut = SolveRootMoves(root, moves, n, v, best, moveDone);
            if (cut == 1)
                return EVAL_NO_MOVE;
            if (cut == 0)
                previous = v;
            goto finish;
        }

        moveDone = false;
        for (int k = 0; k < n; k++) {
            const int m = moves[k];
            int cv = v, cb = b;
            // A solve's preparatory iterations value every root move, so that
            // the solver takes them best first.
            if (m_Request.m_bAllMoves || solving) {
                cv = black ? -kFullWindow : kFullWindow;
                cb = -cv;
            }
            m_nCurValue = v;
            m_nCurBest = best;
            m_nCurMove = m;

            CRevBoard copy;
            copy.Copy(root);
            copy.Put(m, m_Request.m_nColor);
            const int r = Search(copy, m_Request.m_nColor, m, cv, cb, i - 1, final);
            if (m_nAbort == 1)
                return EVAL_NO_MOVE;
            if (m_nAbort == 2)
                goto finish;
            moveDone = true;
            if (solving)
                scores[k] = r;

            const int shown = (r == v && !m_Request.m_bAllMoves) ? EVAL_NOT_BETTER : r;
            if (final)
                m_nMoveEval[m] = shown;
            else if (byTime)
                runValues[m] = shown;
            if (black ? r > v : r < v) {
                v = r;
                best = m;
            }
            if (winLoss && (black ? v >= kWinScore : v <= -kWinScore)) {
                m_bWinStop = 1;
                goto finish;
            }
            Report(final ? 100 * (k + 1) / n : 0);
        }
        previous = v;
        if (byTime && !final) {
            std::memcpy(doneValues, runValues, sizeof doneValues);
            haveDone = true;
        }
        if (solving) {
            SortMoves(moves, scores, n, black);
            best = moves[0];
        }
    }

finish:
    if (byTime && haveDone) {
        for (int k = 0; k < n; k++) {
            if (m_nMoveEval[moves[k]] == EVAL_UNKNOWN)
                m_nMoveEval[moves[k]] = doneValues[moves[k]];
        }
    }
    // A time cut before any root move of an iteration was completed keeps
    // the value of the iteration before; before any iteration at all, the
    // first move of the root ordering with its static score.
    if (best == -1) {
        best = moves[0];
        v = firstScore;
    } else if (m_nAbort == 2 && !moveDone) {
        v = previous;
    }
    if (v >= kWinScore)
        m_bBlackWin = 1;
    else if (v <= -kWinScore)
        m_bWhiteWin = 1;
    m_nResult = v;
    m_nMoveEval[best] = v;
    m_nLastMode = m_bExact ? 2 : (winLoss ? 1 : 0);
    return best;
}

int CRevEngine::SolveRootMoves(const CRevBoard& root, const int* moves, int n, int& v, int& best,
                               bool& moveDone) {
    // Scores of the solver: the final disc difference for the side that moves
    // at the root (its discs minus the other side's), -64 ... 64. A root move
    // is played here; the solver answers for the other side, so its answers
    // are negated.
    const bool black = m_Request.m_nColor == BLACK;
    const bool winLoss = IsWinLossMode();
    const uint64_t own = root.Bits(m_Request.m_nColor),
                   opp = root.Bits(Opponent(m_Request.m_nColor));
    // From kParallelEmpties empty squares on, the solve is shared among
    // threads (SplitSolve.h).
    std::unique_ptr<CSplitSolve> split;
    if (const int threads = SolveThreads();
        threads > 1 && 64 - BitKernel::Count(own | opp) >= kParallelEmpties) {
        CEndSolver* solvers[kMaxSolveThreads];
        HelperSolvers(threads, solvers);
        split = std::make_unique<CSplitSolve>(*this, solvers, threads);
        if (!split->Started())
            split.reset();
    }
    if (split && m_Request.m_bAllMoves && !winLoss)
        return SolveEveryRootMove(root, moves, n, *split, v, best, moveDone);
    auto solve = [&](uint64_t o, uint64_t p, int alpha, int beta) {
        return split ? split->Search(o, p, alpha, beta) : m_Solver.Search(*this, o, p, alpha, beta);
    };
    auto test = [&](uint64_t o, uint64_t p, int alpha) {
        return split ? split->Test(o, p, alpha) : m_Solver.Test(*this, o, p, alpha);
    };

    int bestDiff = 0;
    bool haveBest = false; // a root move of this iteration was proved
    moveDone = false;
    for (int k = 0; k < n; k++) {
        const int m = moves[k];
        m_nCurValue = v;
        m_nCurBest = best;
        m_nCurMove = m;
        const uint64_t f = BitKernel::Flips(m, own, opp);
        const uint64_t childOwn = opp & ~f, childOpp = own | f | BitKernel::Bit(m);
        // Whether the move is worth more than a, for the side at the root: a
        // fail-soft bound beyond a when it is, at most a when not.
        auto above = [&](int a) { return -test(childOwn, childOpp, -a - 1); };
        const bool first = !haveBest || m_Request.m_bAllMoves;
        int r = 0;
        bool better = false;
        if (winLoss) {
            // -1 loss, 0 draw, 1 win.
            if (first) {
                r = -solve(childOwn, childOpp, -1, 1);
            } else if (bestDiff < 0) {
                r = above(-1);
                if (r == 0 && !m_nAbort)
                    r = above(0) > 0 ? 1 : 0;
            } else {
                r = above(0);
            }
            r = r > 0 ? 1 : r < 0 ? -1 : 0;
            better = !haveBest || r > bestDiff;
        } else if (first) {
            r = -solve(childOwn, childOpp, -64, 64);
            better = !haveBest || r > bestDiff;
        } else {
            r = above(bestDiff);
            if (r > bestDiff && !m_nAbort)
                r = -solve(childOwn, childOpp, -64, -(r - 1));
            better = r > bestDiff;
        }
        m_nLeaf += split ? split->TakeLeaves() : m_Solver.TakeLeaves();
        m_nNode += split ? split->TakeNodes() : m_Solver.TakeNodes();
        if (m_nAbort)
            return m_nAbort;
        moveDone = true;

        const int value = ScoreOfDiff(black ? r : -r);
        m_nMoveEval[m] = better || m_Request.m_bAllMoves ? value : EVAL_NOT_BETTER;
        if (better) {
            v = value;
            best = m;
            bestDiff = r;
            haveBest = true;
        }
        if (winLoss && bestDiff > 0) {
            m_bWinStop = 1;
            return 0;
        }
        Report(100 * (k + 1) / n);
    }
    return 0;
}

namespace {

// The engine's evaluation (CRevEngine::Evaluate) of the position given by
// its bitboards, d to move.
inline int EvaluateBits(const CRevEngine& e, uint64_t black, uint64_t white, int d) {
    return CRevEval::EvaluateBits(e.m_Perf, black, white, d, e.m_bWinLoss != 0, e.m_bExact != 0,
                                  e.GetRequest().m_bRandom != 0);
}

// The evaluations of a node's children. In pattern mode the children's
// pattern indices follow from the node's own by the discs each move changes
// (the node's are worked out when its first child is evaluated), and the
// legal squares found for the move order are not looked for again.
class CChildEvals {
  public:
    // pIndex: the node's indices when known (kept alive by the caller).
    CChildEvals(const CRevEngine& e, uint64_t black, uint64_t white, const int32_t* pIndex)
        : m_bIndexed(!e.IsSolving()), m_nBlack(black), m_nWhite(white), m_pIndex(pIndex) {}
    // The child after d played mv turning f (nextBlack, nextWhite), a to
    // move; pLegal its legal squares (black's, white's) or nullptr.
    int Evaluate(const CRevEngine& e, uint64_t nextBlack, uint64_t nextWhite, int mv, int d,
                 uint64_t f, int a, const uint64_t* pLegal) {
        if (!m_bIndexed || !f || !nextBlack || !nextWhite)
            return EvaluateBits(e, nextBlack, nextWhite, a);
        const CEvalKernel::STable& kernel = CEvalKernel::Get();
        if (!m_bHaveTables) {
            if (!m_pIndex) {
                kernel.m_pPaddedIndices(m_nBlack, m_nWhite, m_aIndex);
                m_pIndex = m_aIndex;
            }
            CRevEval::PatternTables(e.m_Perf, m_apTable);
            m_bHaveTables = true;
        }
        const int moveNo = Count(nextBlack | nextWhite) - 3;
        alignas(32) int32_t child[CEvalKernel::kIndexWords];
        const double t =
            kernel.m_pChildPatternEval(m_apTable, e.m_Perf.StageWeights(moveNo), m_pIndex, child,
                                       mv, d, f, nextBlack, nextWhite, a, pLegal);
        return CRevEval::FinishScore(CRevEval::RoundHalfAway(t), moveNo,
                                     e.GetRequest().m_bRandom != 0);
    }

  private:
    const bool m_bIndexed;
    bool m_bHaveTables = false;
    const uint64_t m_nBlack, m_nWhite;
    const int32_t* m_pIndex;
    const int8_t* m_apTable[PATTERN_TYPES];
    alignas(32) int32_t m_aIndex[CEvalKernel::kIndexWords];
};

// Search's node on bitboards, for every iteration but the final one of a
// solve (that one is the endgame solver's): the steps of the search as
// written above, with the counts, orderings and table use of the tests'
// step-by-step reference on CRevBoard copies. Positions are evaluated from
// their bitboards alone (CRevEval::EvaluateBits).
// pIndex: the position's pattern indices (CEvalKernel::kIndexWords) in
// pattern mode, carried down from the root by the discs each move changes;
// nullptr in the solving modes.
int NodeBits(CRevEngine& e, uint64_t black, uint64_t white, uint32_t keyA, uint32_t keyB, int a,
             int v, int b, int depth, int final, const int32_t* pIndex) {
    // Poll for a stop and the clock.
    if (e.PollAbort())
        return EVAL_NO_MOVE;

    // A full board; the depth limit.
    const int moveNo = Count(black | white) - 3;
    const int diff = Count(black) - Count(white);
    if (moveNo > 60) {
        e.CountLeaf(final);
        return Clamp(e.ScoreOfDiff(diff), v, b);
    }
    int d = Opponent(a);
    if (depth <= 0) {
        e.CountLeaf(final);
        return Clamp(EvaluateBits(e, black, white, d), v, b);
    }

    // Side to move: d, or a after d's pass, or nobody.
    uint64_t own = d == BLACK ? black : white;
    uint64_t opp = d == BLACK ? white : black;
    uint64_t legal = Moves(own, opp);
    int x, c;
    if (legal) {
        x = b;
        c = v;
    } else {
        legal = Moves(opp, own);
        if (!legal) {
            e.CountLeaf(final);
            return Clamp(e.ScoreOfDiff(diff), v, b);
        }
        d = a;
        const uint64_t t = own;
        own = opp;
        opp = t;
        x = v;
        c = b;
    }
    const bool isBlack = d == BLACK;
    const bool solving = e.IsSolving();

    // The table probe.
    CRevHash& table = e.m_Hash;
    const uint32_t mask = static_cast<uint32_t>(table.m_nSize - 1);
    const uint32_t hash = keyA + static_cast<uint32_t>(d);
    const uint32_t check = keyB + static_cast<uint32_t>(d);
    const bool probed = moveNo <= kLastProbeMove;
    int slot = -1;
    int h1 = -1, h2 = -1;
    if (probed) {
        slot = LookupSlot(table, hash, check);
        if (table.Probe(slot, d, x, c, final, h1, h2))
            return x;
    } else {
        __builtin_prefetch(&table.m_pEntry[hash & mask]);
    }
    if (final)
        CRevEngine::CountOne(e.m_nNode);

    // The moves, ordered as CRevEngine::OrderMoves does when the table
    //    names none; the flips found for the ordering stay with their moves.
    int moves[64];
    const int n = ListTableFirst(legal, h1, h2, moves);
    uint64_t flips[64];
    bool haveFlips = false;
    // The children's legal squares (black's, white's), where the ordering
    // found them; only read when it did.
    uint64_t legal2[64][2];
    bool haveLegal[64];
    bool anyLegal = false;
    if (h1 == -1) {
        int scores[64];
        if (solving ? moveNo <= kLastEvalOrderMove : !final) {
            uint64_t found[64], foundLegal[64][2];
            bool foundHave[64];
            int order[64];
            const double* wSimple = g_aSimpleWeight[StageRow(moveNo + 1)].data();
            const CEvalKernel::STable& kernel = CEvalKernel::Get();
            for (int i = 0; i < n; i++) {
                const uint64_t f = found[i] = Flips(moves[i], own, opp);
                const uint64_t nextOwn = own | f | Bit(moves[i]), nextOpp = opp & ~f;
                const uint64_t nb = isBlack ? nextOwn : nextOpp, nw = isBlack ? nextOpp : nextOwn;
                foundHave[i] = nb && nw;
                scores[i] = foundHave[i] ? CRevEval::RoundHalfAway(kernel.m_pSimpleEvalKeep(
                                               wSimple, nb, nw, a, foundLegal[i]))
                                         : CRevEval::EvalSimpleBits(nb, nw, a);
                order[i] = i;
            }
            CRevEngine::SortMoves(order, scores, n, isBlack);
            int sorted[64];
            for (int i = 0; i < n; i++) {
                sorted[i] = moves[order[i]];
                flips[i] = found[order[i]];
                haveLegal[i] = foundHave[order[i]];
                legal2[i][0] = foundLegal[order[i]][0];
                legal2[i][1] = foundLegal[order[i]][1];
            }
            anyLegal = true;
            for (int i = 0; i < n; i++)
                moves[i] = sorted[i];
            haveFlips = true;
        } else if (solving && moveNo <= kLastProbeMove) {
            const uint64_t empty = ~(black | white);
            for (int i = 0; i < n; i++)
                scores[i] = (Count(BitKernel::Neighbours(moves[i]) & empty) & 1) ? 0 : 100;
            CRevEngine::SortMoves(moves, scores, n, 1);
        }
    }

    // Each move on a copy; the table entries of children that probe are
    //    fetched together first.
    uint32_t childKeyA[64], childKeyB[64];
    const bool early = depth > 1 && moveNo + 1 <= kLastProbeMove;
    if (early) {
        for (int i = 0; i < n; i++) {
            const uint64_t f = haveFlips ? flips[i] : (flips[i] = Flips(moves[i], own, opp));
            childKeyA[i] = keyA;
            childKeyB[i] = keyB;
            if (f)
                KeysAfter(table, childKeyA[i], childKeyB[i], moves[i], d, f);
            __builtin_prefetch(
                &table.m_pEntry[(childKeyA[i] + static_cast<uint32_t>(Opponent(d))) & mask]);
        }
        haveFlips = true;
    }
    int w = moves[0];
    const int x0 = x;
    CChildEvals evals(e, black, white, pIndex);
    for (int i = 0; i < n; i++) {
        const int mv = moves[i];
        const uint64_t f = haveFlips ? flips[i] : Flips(mv, own, opp);
        int r;
        if (moveNo == 60) {
            e.CountLeaf(final);
            const int turned = Count(f);
            r = e.ScoreOfDiff(!f ? diff : isBlack ? diff + 2 * turned + 1 : diff - 2 * turned - 1);
        } else {
            uint64_t nextOwn = own, nextOpp = opp;
            if (f) {
                nextOwn = own | f | Bit(mv);
                nextOpp = opp & ~f;
            }
            const uint64_t nextBlack = isBlack ? nextOwn : nextOpp;
            const uint64_t nextWhite = isBlack ? nextOpp : nextOwn;
            if (depth <= 1) {
                e.CountLeaf(final);
                r = evals.Evaluate(e, nextBlack, nextWhite, mv, d, f, a,
                                   anyLegal && haveLegal[i] ? legal2[i] : nullptr);
            } else {
                uint32_t childA = keyA, childB = keyB;
                if (early) {
                    childA = childKeyA[i];
                    childB = childKeyB[i];
                } else if (f) {
                    KeysAfter(table, childA, childB, mv, d, f);
                }
                alignas(32) int32_t childIndex[CEvalKernel::kIndexWords];
                const int32_t* pChildIndex = pIndex;
                if (pIndex && f) {
                    CEvalKernel::Get().m_pChildIndices(pIndex, childIndex, mv, d, f);
                    pChildIndex = childIndex;
                }
                r = NodeBits(e, nextBlack, nextWhite, childA, childB, d, x, c, depth - 1, final,
                             pChildIndex);
                if (e.m_nAbort)
                    return EVAL_NO_MOVE;
            }
        }
        if (TakeAnswer(isBlack, r, mv, x, w, c))
            break;
    }
    if (isBlack ? x > c : x < c)
        x = c;

    // The store.
    if (solving && moveNo > kLastStoreMove)
        return x;
    if (!probed)
        slot = TableFull(table) ? -1 : LookupSlot(table, hash, check);
    if (slot < 0 && TableFull(table))
        return x;
    table.Store(UnreadPosition(), d, x, c, x0, w, final, slot, check, 1);
    return x;
}

} // namespace

int CRevEngine::Search(CRevBoard& board, int a, int m, int v, int b, int depth, int final) {
    const uint32_t keyA = KeySum(m_Hash.m_nKeyA, board.m_bbBlack, board.m_bbWhite);
    const uint32_t keyB = KeySum(m_Hash.m_nKeyB, board.m_bbBlack, board.m_bbWhite);
    if (m_pReferenceSearch)
        return m_pReferenceSearch(*this, board, a, m, v, b, depth, final);
    alignas(32) int32_t index[CEvalKernel::kIndexWords];
    const int32_t* pIndex = nullptr;
    if (!IsSolving()) {
        CEvalKernel::Get().m_pPaddedIndices(board.m_bbBlack, board.m_bbWhite, index);
        pIndex = index;
    }
    return NodeBits(*this, board.m_bbBlack, board.m_bbWhite, keyA, keyB, a, v, b, depth, final,
                    pIndex);
}
