// The midgame search step by step on CRevBoard copies, as the engine's
// search is described: the reference the tests hold the engine's bitboard
// search (NodeBits) to, answers and counters alike. It reads and writes the
// engine's table, counters and stop poll, as the engine's own search does.
// Plugged in through CRevEngine::m_pReferenceSearch.
//
// One node:
//   1. poll for a stop (every 200 calls) and the clock;
//   2. a full board is scored as a finished game; at depth 0 the position is
//      evaluated;
//   3. the side to move, or a pass (the node plays on with the caller's own
//      window), or the end of the game;
//   4. the table probe (move numbers up to 55) may settle the node, tighten
//      its start value and name up to two moves to try first;
//   5. the moves: the table's moves, then the rest in the square order; with
//      no table move, ordered by CRevEngine::OrderMoves;
//   6. each move on a copy of the position (never undone); on the last empty
//      square the move is scored without playing it, at depth 1 the copy is
//      evaluated;
//   7. the store into the table.
#pragma once

#include "core/RevBoard.h"
#include "engine/RevEngine.h"
#include "engine/SearchBits.h"

namespace reference_search {

using namespace SearchBits;

inline int ReferenceNode(CRevEngine& e, const CRevBoard& board, uint32_t keyA, uint32_t keyB, int a,
                         int v, int b, int depth, int final) {
    // 1. The stop poll.
    if (e.PollAbort())
        return EVAL_NO_MOVE;

    // 2. A full board; the depth limit.
    const int moveNo = board.m_nMoveNo;
    if (moveNo > 60) {
        e.CountLeaf(final);
        return Clamp(e.FinalScore(board), v, b);
    }
    int d = 3 - a;
    if (depth <= 0) {
        e.CountLeaf(final);
        return Clamp(e.Evaluate(board, d), v, b);
    }

    // 3. Side to move: d, or a after d's pass, or nobody.
    const uint64_t blackBits = board.m_bbBlack, whiteBits = board.m_bbWhite;
    uint64_t legal = d == BLACK ? Moves(blackBits, whiteBits) : Moves(whiteBits, blackBits);
    int x, c;
    if (legal) {
        x = b;
        c = v;
    } else {
        legal = a == BLACK ? Moves(blackBits, whiteBits) : Moves(whiteBits, blackBits);
        if (!legal) {
            e.CountLeaf(final);
            return Clamp(e.FinalScore(board), v, b);
        }
        d = a;
        x = v;
        c = b;
    }

    // 4. The table probe.
    const uint32_t hash = keyA + static_cast<uint32_t>(d);
    const uint32_t check = keyB + static_cast<uint32_t>(d);
    const bool probed = moveNo <= 55;
    int slot = -1;
    int h1 = -1, h2 = -1;
    if (probed) {
        slot = LookupSlot(e.m_Hash, hash, check);
        if (e.m_Hash.Probe(slot, d, x, c, final, h1, h2))
            return x;
    } else {
        // Looked up only for the store, after the moves: fetched meanwhile.
        __builtin_prefetch(&e.m_Hash.m_pEntry[hash & static_cast<uint32_t>(e.m_Hash.m_nSize - 1)]);
    }
    if (final)
        CRevEngine::CountOne(e.m_nNode);

    // 5. The moves.
    int moves[64];
    const int n = ListTableFirst(legal, h1, h2, moves);
    if (h1 == -1)
        e.OrderMoves(board, moves, n, a, d, final);

    // 6. Each move on a copy. Children that probe the table (move numbers
    //    up to 55) have their entries fetched from memory together first.
    const bool isBlack = d == BLACK;
    const uint64_t own = isBlack ? blackBits : whiteBits, opp = isBlack ? whiteBits : blackBits;
    uint64_t flips[64];
    uint32_t childKeyA[64], childKeyB[64];
    const bool early = depth > 1 && moveNo + 1 <= 55;
    if (early) {
        const uint32_t mask = static_cast<uint32_t>(e.m_Hash.m_nSize - 1);
        for (int i = 0; i < n; i++) {
            flips[i] = Flips(moves[i], own, opp);
            childKeyA[i] =
                flips[i] ? KeyAfter(e.m_Hash.m_nKeyA, keyA, moves[i], d, flips[i]) : keyA;
            childKeyB[i] =
                flips[i] ? KeyAfter(e.m_Hash.m_nKeyB, keyB, moves[i], d, flips[i]) : keyB;
            __builtin_prefetch(
                &e.m_Hash.m_pEntry[(childKeyA[i] + static_cast<uint32_t>(3 - d)) & mask]);
        }
    }
    int w = moves[0];
    const int x0 = x;
    for (int i = 0; i < n; i++) {
        const int mv = moves[i];
        int r;
        if (moveNo == 60) {
            e.CountLeaf(final);
            r = e.LastSquareScore(board, mv, d);
        } else if (depth <= 1) {
            const uint64_t turned = Flips(mv, own, opp);
            e.CountLeaf(final);
            CRevBoard copy = board;
            if (turned)
                PlayOn(copy, mv, d, turned);
            r = e.Evaluate(copy, a);
        } else {
            const uint64_t turned = early ? flips[i] : Flips(mv, own, opp);
            CRevBoard copy = board;
            uint32_t childA = keyA, childB = keyB;
            if (turned) {
                PlayOn(copy, mv, d, turned);
                childA = early ? childKeyA[i] : KeyAfter(e.m_Hash.m_nKeyA, keyA, mv, d, turned);
                childB = early ? childKeyB[i] : KeyAfter(e.m_Hash.m_nKeyB, keyB, mv, d, turned);
            }
            r = ReferenceNode(e, copy, childA, childB, d, x, c, depth - 1, final);
            if (e.m_nAbort)
                return EVAL_NO_MOVE;
        }
        if (TakeAnswer(isBlack, r, mv, x, w, c))
            break;
    }

    // A leaf beyond the cut answers the cut.
    if (isBlack ? x > c : x < c)
        x = c;

    // 7. The store.
    if (e.IsSolving() && moveNo > 56)
        return x;
    if (!probed)
        slot = TableFull(e.m_Hash) ? -1 : LookupSlot(e.m_Hash, hash, check);
    if (slot < 0 && TableFull(e.m_Hash))
        return x;
    e.m_Hash.Store(board, d, x, c, x0, w, final, slot, check, 1);
    return x;
}

// CRevEngine::SearchFunction: a moved on m into board.
inline int ReferenceSearch(CRevEngine& e, CRevBoard& board, int a, int m, int v, int b, int depth,
                           int final) {
    (void)m;
    const uint32_t keyA = KeySum(e.m_Hash.m_nKeyA, board.m_bbBlack, board.m_bbWhite);
    const uint32_t keyB = KeySum(e.m_Hash.m_nKeyB, board.m_bbBlack, board.m_bbWhite);
    return ReferenceNode(e, board, keyA, keyB, a, v, b, depth, final);
}

} // namespace reference_search
