// pelmora-cli bench [mid|end|INDEX...]: the engine's fixed benchmark (mid:
// the midgame set, CRevBench::MidPositions; end: the exact solves; INDEX: a
// position of CRevBench::Positions, 1-based). Prints
// per position the move, the value (black's point of view), the node count
// and the time, then the node signature (the sum of the counts; it changes
// only when the search behaves differently) and the speed of the midgame
// searches and of the exact solves in nodes per second.
// pelmora-cli bench signature: the count of the signature subset with empty
// pattern tables, the figure tests/bench_signature.txt holds.
// pelmora-cli bench solve [--threads T] [FILE]: exact solves of a file of
// endgame positions (default ../shared/bench/endgame-1-39.tsv beside the
// checkout), each value checked, on one thread or on T; see RunBenchSolve.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "PlainSolver.h"

#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "core/BoardText.h"
#include "core/RevBoard.h"
#include "engine/RevBench.h"
#include "engine/RevEngine.h"

namespace {

// The default position file: shared/bench beside the checkout.
std::string DefaultSolveFile() {
    return std::string(PELMORA_SOURCE_DIR) + "/../shared/bench/endgame-1-39.tsv";
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

// One exact solve per line of a tab-separated file: number, 64 cells a1 ... h8
// (X black, O white, - empty), side to move (X or O), empty squares, the
// score for the side to move with the empty squares of an early end given to
// the winner, the best moves, a reference solver's seconds. Pelmora counts
// discs only, so a value that differs from the file's score is checked
// against the plain solver of the tests instead (a game that ends with empty
// squares). Prints per position the move, the value (discs for the side to
// move), the check, nodes, seconds and nodes per second; then the totals. On
// several threads the ratios and rates are those of the real time.
int RunBenchSolve(const std::vector<std::string>& args) {
    size_t next = 1;
    int threads = 1;
    if (args.size() > next && args[next] == "--threads") {
        if (args.size() <= next + 1 || !ParseIntArg(args[next + 1], 1, kMaxSolveThreads, threads)) {
            std::fprintf(stderr, "bench solve: --threads takes 1 to %d\n", kMaxSolveThreads);
            return 2;
        }
        next += 2;
    }
    const std::string path = args.size() > next ? args[next] : DefaultSolveFile();
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "bench solve: cannot open %s\n", path.c_str());
        return 1;
    }
    CRevEngine engine;
    engine.m_nSolveThreads = threads;
    // The table's memory is had from the system before the clock starts, as
    // a solver that sets up its table at start-up has it.
    engine.m_Solver.Prepare();
    int64_t totalNodes = 0;
    double totalSeconds = 0, totalCpu = 0, totalReference = 0;
    int solved = 0, wrong = 0, slow = 0;
    std::printf("  #  empty  move  value  check          nodes   seconds       cpu   Mnodes/s  ref "
                "s  ratio\n");
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = SplitTabs(line);
        CRevBoard board;
        int colour = BLACK;
        if (f.size() < 5 || f[1].size() != 64 ||
            !ParsePositionText(f[1] + " " + f[2], board, colour)) {
            std::fprintf(stderr, "bench solve: unreadable line: %s\n", line.c_str());
            return 1;
        }
        const int fileScore = std::atoi(f[4].c_str());
        const SBenchResult r = CRevBench::Run(engine, board, colour, CRevBench::MODE_EXACT);
        const uint64_t own = board.Bits(colour), opp = board.Bits(Opponent(colour));
        // The value of the position after the chosen move, by the solver: the
        // check that the move reaches the value.
        auto valueAfter = [&](int move) {
            const uint64_t flips = CPlainSolver::Flips(own, opp, move);
            CEndSolver& solver = engine.m_Solver;
            const int after =
                flips ? -solver.Search(engine, opp & ~flips, own | flips | (1ULL << move), -64, 64)
                      : -999;
            solver.TakeLeaves();
            solver.TakeNodes();
            return after;
        };
        // The engine's value from black's side back to discs for the mover.
        // The only legal move is played unsolved: its value is that of the
        // position after it.
        const bool only = r.m_nValue == EVAL_ONLY_MOVE && r.m_nMove >= 0;
        const int diff = r.m_nValue > 0 ? r.m_nValue - 60 : r.m_nValue < 0 ? r.m_nValue + 60 : 0;
        const int mine = only ? valueAfter(r.m_nMove) : colour == BLACK ? diff : -diff;
        std::string check = only ? "ok(only)" : "ok";
        bool right = mine == fileScore;
        if (!right) {
            CPlainPosition p;
            p.m_nBlack = board.m_bbBlack;
            p.m_nWhite = board.m_bbWhite;
            p.m_nColor = colour;
            CPlainSolver plain;
            const int expected = plain.SolveDeep(p.Own(), p.Opp());
            right = expected == mine;
            check = right ? "ok(plain)" : "WRONG " + std::to_string(expected);
        }
        // The chosen move must reach the value: a second solve after it.
        if (right && r.m_nMove >= 0 && !only) {
            if (valueAfter(r.m_nMove) != mine) {
                right = false;
                check = "WRONG move";
            }
        }
        wrong += !right;
        const double reference = f.size() > 6 && !f[6].empty() ? std::atof(f[6].c_str()) : 0;
        const double time = threads > 1 ? r.m_dSeconds : r.m_dCpuSeconds;
        const double ratio = reference > 0 ? time / reference : 0;
        slow += reference > 0 && ratio > 3 && time > 0.05;
        std::printf("%3s  %5d  %-4s  %+5d  %-10s %12lld  %8.3f  %8.3f  %9.1f  %5.3f  %5.2f\n",
                    f[0].c_str(), 61 - board.m_nMoveNo, SquareName(r.m_nMove).c_str(), mine,
                    check.c_str(), static_cast<long long>(r.m_nNodes), r.m_dSeconds,
                    r.m_dCpuSeconds, time > 0 ? r.m_nNodes / time / 1e6 : 0.0, reference, ratio);
        std::fflush(stdout);
        totalNodes += r.m_nNodes;
        totalSeconds += r.m_dSeconds;
        totalCpu += time;
        totalReference += reference;
        solved++;
    }
    const char* clock = threads > 1 ? "real" : "cpu";
    std::printf("total: %d positions, %d wrong, %lld nodes in %.3f s (%.3f s %s), %.1f M nodes "
                "per %s second; reference %.3f s, ratio %.2f; %d more than 3x the reference\n",
                solved, wrong, static_cast<long long>(totalNodes), totalSeconds, totalCpu, clock,
                totalCpu > 0 ? totalNodes / totalCpu / 1e6 : 0.0, clock, totalReference,
                totalReference > 0 ? totalCpu / totalReference : 0.0, slow);
    return wrong ? 1 : 0;
}

} // namespace

static int RunBench(const std::vector<std::string>& args) {
    const std::vector<SBenchPosition>& positions = CRevBench::Positions();
    if (!args.empty() && args[0] == "solve")
        return RunBenchSolve(args);
    if (args.size() == 1 && args[0] == "signature") {
        CRevEngine engine;
        std::printf("%lld\n", static_cast<long long>(CRevBench::Signature(engine)));
        return 0;
    }
    // The positions to run, each with the number it is shown with: its place
    // in the position list, or in the midgame set for `mid`.
    std::vector<std::pair<int, const SBenchPosition*>> chosen;
    for (const std::string& arg : args) {
        if (arg == "mid") {
            const std::vector<SBenchPosition>& mid = CRevBench::MidPositions();
            for (int i = 0; i < static_cast<int>(mid.size()); i++)
                chosen.push_back({i + 1, &mid[i]});
            continue;
        }
        if (arg == "end") {
            for (int i = 0; i < static_cast<int>(positions.size()); i++)
                if (positions[i].m_bExact)
                    chosen.push_back({i + 1, &positions[i]});
            continue;
        }
        int index = 0;
        if (!ParseIntArg(arg, 1, static_cast<long>(positions.size()), index)) {
            std::fprintf(stderr, "bench: expected mid, end or a position number 1-%zu, not '%s'\n",
                         positions.size(), arg.c_str());
            return 2;
        }
        chosen.push_back({index, &positions[index - 1]});
    }
    if (args.empty())
        for (int i = 0; i < static_cast<int>(positions.size()); i++)
            chosen.push_back({i + 1, &positions[i]});

    CRevEngine engine;
    int64_t nodes[2] = {0, 0};
    double seconds[2] = {0, 0};
    double cpuSeconds[2] = {0, 0};
    std::printf("  #  search  empty  move  value         nodes      time       cpu\n");
    for (const auto& [number, pPosition] : chosen) {
        const SBenchPosition& position = *pPosition;
        CRevBoard board;
        int colour = BLACK;
        if (!ParsePositionText(position.m_pText, board, colour)) {
            std::fprintf(stderr, "bench: position %d is not readable\n", number);
            return 1;
        }
        const SBenchResult r =
            CRevBench::Run(engine, board, colour,
                           position.m_bExact ? CRevBench::MODE_EXACT : CRevBench::MODE_LEVEL);
        std::printf("%3d  %-6s  %5d  %-4s  %5d  %12lld  %8.3f  %8.3f\n", number,
                    position.m_bExact ? "exact" : "lv9", 61 - board.m_nMoveNo,
                    SquareName(r.m_nMove).c_str(), r.m_nValue, static_cast<long long>(r.m_nNodes),
                    r.m_dSeconds, r.m_dCpuSeconds);
        std::fflush(stdout);
        nodes[position.m_bExact ? 1 : 0] += r.m_nNodes;
        seconds[position.m_bExact ? 1 : 0] += r.m_dSeconds;
        cpuSeconds[position.m_bExact ? 1 : 0] += r.m_dCpuSeconds;
    }
    const char* names[2] = {"midgame", "endgame"};
    for (int k = 0; k < 2; k++) {
        if (seconds[k] > 0 && cpuSeconds[k] > 0)
            std::printf(
                "%s: %lld nodes in %.3f s (%.3f s cpu), %.0f nodes/s (%.0f per cpu second)\n",
                names[k], static_cast<long long>(nodes[k]), seconds[k], cpuSeconds[k],
                nodes[k] / seconds[k], nodes[k] / cpuSeconds[k]);
    }
    std::printf("signature: %lld\n", static_cast<long long>(nodes[0] + nodes[1]));
    return 0;
}

static CCliCommand g_Bench("bench", "bench [mid|end|N...|signature|solve [FILE]]", RunBench);
