// CPlainSolver: a small, independent endgame solver that the search tests
// compare the engine with. It shares no code with the engine or the board:
// positions are two bitboards (the side to move and the other side), moves are
// found by walking the eight rays square by square, and the game is searched
// to its end with plain negamax (no pruning), with negamax and alpha-beta in
// the order of the square indices, or (for the deep positions of the bench)
// with alpha-beta trying the moves that leave the fewest replies first.
//
// Scores are the final disc difference, discs of the side to move minus discs
// of the other side when neither can move or the board is full; empty squares
// are not given to anyone. Used by tests/core and by bench/SolverCheck.cpp.
#pragma once

#include <cstdint>
#include <string>

class CPlainSolver {
  public:
    uint64_t m_nNodes = 0;

    // Turned discs when the side owning `own` plays s against `opp`; 0 when
    // the move is not legal.
    static uint64_t Flips(uint64_t own, uint64_t opp, int s) {
        if (((own | opp) >> s) & 1)
            return 0;
        static const int dr[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
        static const int dc[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
        const int r0 = s / 8, c0 = s % 8;
        uint64_t all = 0;
        for (int d = 0; d < 8; d++) {
            uint64_t run = 0;
            int r = r0 + dr[d], c = c0 + dc[d];
            while (r >= 0 && r < 8 && c >= 0 && c < 8 && ((opp >> (r * 8 + c)) & 1)) {
                run |= 1ULL << (r * 8 + c);
                r += dr[d];
                c += dc[d];
            }
            if (run && r >= 0 && r < 8 && c >= 0 && c < 8 && ((own >> (r * 8 + c)) & 1))
                all |= run;
        }
        return all;
    }

    static bool CanMove(uint64_t own, uint64_t opp) {
        for (int s = 0; s < 64; s++)
            if (Flips(own, opp, s))
                return true;
        return false;
    }

    static int Count(uint64_t b) {
        int n = 0;
        for (; b; b &= b - 1)
            n++;
        return n;
    }

    // Full minimax: the value for the side to move, every line to the end.
    int Minimax(uint64_t own, uint64_t opp, bool passed = false) {
        m_nNodes++;
        int best = -1000;
        bool any = false;
        for (int s = 0; s < 64; s++) {
            const uint64_t f = Flips(own, opp, s);
            if (!f)
                continue;
            any = true;
            const int r = -Minimax(opp & ~f, own | f | (1ULL << s));
            if (r > best)
                best = r;
        }
        if (any)
            return best;
        if (passed || (own | opp) == ~0ULL)
            return Count(own) - Count(opp);
        return -Minimax(opp, own, true);
    }

    // Negamax with alpha-beta (fail-hard) over the window (alpha, beta).
    int AlphaBeta(uint64_t own, uint64_t opp, int alpha, int beta, bool passed = false) {
        m_nNodes++;
        bool any = false;
        for (int s = 0; s < 64; s++) {
            const uint64_t f = Flips(own, opp, s);
            if (!f)
                continue;
            any = true;
            const int r = -AlphaBeta(opp & ~f, own | f | (1ULL << s), -beta, -alpha);
            if (r >= beta)
                return beta;
            if (r > alpha)
                alpha = r;
        }
        if (any)
            return alpha;
        if (passed || (own | opp) == ~0ULL) {
            const int v = Count(own) - Count(opp);
            return v <= alpha ? alpha : (v >= beta ? beta : v);
        }
        return -AlphaBeta(opp, own, -beta, -alpha, true);
    }

    // Exact value of a position for the side to move.
    int Solve(uint64_t own, uint64_t opp) { return AlphaBeta(own, opp, -65, 65); }

    // The same search for the deep positions of bench/SolverCheck.cpp: with
    // 7 or more empty squares the moves are tried fewest opponent replies
    // first, which prunes far more; the value is the same.
    int SolveDeep(uint64_t own, uint64_t opp) { return Ordered(own, opp, -65, 65, false); }

    // Squares where the owner of own may move (one ray walk per empty square).
    static uint64_t MoveMask(uint64_t own, uint64_t opp) {
        uint64_t mask = 0;
        for (uint64_t empty = ~(own | opp); empty; empty &= empty - 1) {
            const int s = __builtin_ctzll(empty);
            if (Flips(own, opp, s))
                mask |= 1ULL << s;
        }
        return mask;
    }

    int Ordered(uint64_t own, uint64_t opp, int alpha, int beta, bool passed) {
        const int empties = 64 - Count(own | opp);
        if (empties < 7)
            return AlphaBeta(own, opp, alpha, beta, passed);
        m_nNodes++;
        int moves[32], replies[32], n = 0;
        uint64_t flips[32];
        for (int s = 0; s < 64; s++) {
            const uint64_t f = Flips(own, opp, s);
            if (!f)
                continue;
            const uint64_t nextOpp = opp & ~f, nextOwn = own | f | (1ULL << s);
            int k = n++;
            const int count = Count(MoveMask(nextOpp, nextOwn));
            while (k > 0 && replies[k - 1] > count) {
                moves[k] = moves[k - 1];
                replies[k] = replies[k - 1];
                flips[k] = flips[k - 1];
                k--;
            }
            moves[k] = s;
            replies[k] = count;
            flips[k] = f;
        }
        if (n == 0) {
            if (passed)
                return Clamp(Count(own) - Count(opp), alpha, beta);
            return -Ordered(opp, own, -beta, -alpha, true);
        }
        for (int i = 0; i < n; i++) {
            const int r = -Ordered(opp & ~flips[i], own | flips[i] | (1ULL << moves[i]), -beta,
                                   -alpha, false);
            if (r >= beta)
                return beta;
            if (r > alpha)
                alpha = r;
        }
        return alpha;
    }

    static int Clamp(int v, int alpha, int beta) {
        return v <= alpha ? alpha : (v >= beta ? beta : v);
    }
};

// A position as text: 64 characters a1, b1, ... h8 ('X' black, 'O' white,
// '-' empty), a space and the side to move ('X' or 'O').
struct CPlainPosition {
    uint64_t m_nBlack = 0;
    uint64_t m_nWhite = 0;
    int m_nColor = 1;

    static bool Parse(const std::string& text, CPlainPosition& out) {
        if (text.size() < 66)
            return false;
        out = CPlainPosition();
        for (int s = 0; s < 64; s++) {
            if (text[s] == 'X')
                out.m_nBlack |= 1ULL << s;
            else if (text[s] == 'O')
                out.m_nWhite |= 1ULL << s;
            else if (text[s] != '-')
                return false;
        }
        if (text[65] == 'X')
            out.m_nColor = 1;
        else if (text[65] == 'O')
            out.m_nColor = 2;
        else
            return false;
        return true;
    }

    uint64_t Own() const { return m_nColor == 1 ? m_nBlack : m_nWhite; }
    uint64_t Opp() const { return m_nColor == 1 ? m_nWhite : m_nBlack; }
    int Empties() const { return 64 - CPlainSolver::Count(m_nBlack | m_nWhite); }
};
