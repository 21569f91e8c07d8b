// CRevBench: the engine's fixed benchmark. A set of positions taken from
// finished games - level-9 searches from several stages of the midgame and
// exact solves of 14 to 22 empty squares - each run by Think on the calling
// thread after the table is cleared and the random state set, so that every
// run of the same engine code makes the same moves with the same node counts.
// The sum of the node counts (leaves of every iteration plus the interior
// nodes of the final one) is the bench signature: it changes only when the
// search's behaviour changes. The signature subset holds midgame searches
// only. Used by `pelmora-cli bench`, by the signature
// test and by the solver checks.
//
// Values are the engine's: from black's point of view, static values
// -59 ... 59, exact results 60 + margin / -60 + margin, 0 for a draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CRevBoard;
class CRevEngine;

struct SBenchPosition {
    // 64 characters a1, b1, ... h8 ('X' black, 'O' white, '-' empty), a
    // space and the side to move ('X' or 'O'); read by ParsePositionText
    // (core/BoardText.h).
    const char* m_pText;
    int m_bExact; // 1: exact solve; 0: level-9 search
};

struct SBenchResult {
    int m_nMove = -1;         // the square Think answered
    int m_nValue = 0;         // m_nResult
    int64_t m_nNodes = 0;     // m_nLeaf + m_nTempLeaf + m_nNode
    double m_dSeconds = 0;    // wall-clock time
    double m_dCpuSeconds = 0; // processor time of the calling thread (the
                              // fairer figure on a busy machine)
};

class CRevBench {
  public:
    static constexpr int kLevel = 9;
    // What Run asks for: the level's own search, or a forced solve.
    enum { MODE_LEVEL = 0, MODE_EXACT = 1, MODE_WIN_LOSS = 2 };
    static constexpr uint32_t kRandomState = 1;

    static const std::vector<SBenchPosition>& Positions();
    // The midgame set of `bench mid`: the midgame positions of Positions(),
    // then a hundred more from other games.
    static const std::vector<SBenchPosition>& MidPositions();

    // Runs one decision on the position: book off, no clock, no random
    // option, every root move cut as usual, table cleared, random state
    // kRandomState; nMode one of MODE_*. board must stay alive and unchanged
    // until it returns.
    static SBenchResult Run(CRevEngine& engine, CRevBoard& board, int colour, int nMode,
                            int level = kLevel);
    static SBenchResult Run(CRevEngine& engine, const SBenchPosition& position);

    // The positions (0-based indices into Positions()) of the signature
    // subset: three quick midgame searches. The solves are left out: the
    // solver may search any way that proves the same values, and
    // `bench solve` checks those.
    static const std::vector<int>& SignatureSubset();
    // The node count of the signature subset, run with empty pattern tables
    // so that it does not depend on data/perf.dat. Empties engine's pattern
    // tables for good. tests/bench_signature.txt holds the expected count.
    static int64_t Signature(CRevEngine& engine);
    // The node count of MidPositions() (what `pelmora-cli bench mid`
    // counts), run with engine's pattern tables as they are - those of
    // data/perf.dat for an engine built as usual - so that it covers the
    // evaluation's values too. tests/bench_signature.txt holds it as "mid".
    static int64_t MidSignature(CRevEngine& engine);
};
