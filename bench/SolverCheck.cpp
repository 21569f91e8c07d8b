// SolverCheck: every exact solve of the engine's bench (14 to 22 empty
// squares) against the plain alpha-beta solver of the tests. The deep ones
// take minutes with the plain solver, so this is a program of its own rather
// than a unit test. Prints one line per position and answers 1 on a mismatch.
#include <chrono>
#include <cstdio>

#include "../tests/core/PlainSolver.h"
#include "core/RevBoard.h"
#include "engine/RevBench.h"
#include "engine/RevEngine.h"

int main() {
    CRevEngine engine;
    int failures = 0;
    int index = 0;
    for (const SBenchPosition& position : CRevBench::Positions()) {
        index++;
        if (!position.m_bExact)
            continue;
        CPlainPosition p;
        if (!CPlainPosition::Parse(position.m_pText, p)) {
            std::printf("%3d  unreadable position\n", index);
            failures++;
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        CPlainSolver plain;
        const int margin = plain.SolveDeep(p.Own(), p.Opp());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int diff = p.m_nColor == 1 ? margin : -margin;
        const int expected = diff > 0 ? diff + 60 : diff < 0 ? diff - 60 : 0;
        const SBenchResult r = CRevBench::Run(engine, position);
        const bool ok = r.m_nValue == expected;
        std::printf("%3d  %2d empty  engine %4d  plain %4d  (plain solver %.1f s)  %s\n", index,
                    p.Empties(), r.m_nValue, expected, seconds, ok ? "ok" : "MISMATCH");
        std::fflush(stdout);
        failures += ok ? 0 : 1;
    }
    std::printf("%s\n", failures ? "FAILED" : "all exact solves agree");
    return failures ? 1 : 0;
}
