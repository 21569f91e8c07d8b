// pelmora-cli bench [mid|end|INDEX...]: the engine's fixed benchmark. Prints
// per position the move, the value (black's point of view), the node count
// and the time, then the node signature (the sum of the counts; it changes
// only when the search behaves differently) and the speed of the midgame
// searches and of the exact solves in nodes per second.
// pelmora-cli bench signature: the count of the signature subset with empty
// pattern tables, the figure tests/bench_signature.txt holds.
#include <cstdio>
#include <cstdlib>

#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "core/RevBoard.h"
#include "engine/RevBench.h"
#include "engine/RevEngine.h"

static int RunBench(const std::vector<std::string>& args) {
    const std::vector<SBenchPosition>& positions = CRevBench::Positions();
    if (args.size() == 1 && args[0] == "signature") {
        CRevEngine engine;
        std::printf("%lld\n", static_cast<long long>(CRevBench::Signature(engine)));
        return 0;
    }
    std::vector<int> chosen;
    for (const std::string& arg : args) {
        if (arg == "mid" || arg == "end") {
            for (int i = 0; i < static_cast<int>(positions.size()); i++)
                if (positions[i].m_bExact == (arg == "end"))
                    chosen.push_back(i);
            continue;
        }
        int index = 0;
        if (!ParseIntArg(arg, 1, static_cast<long>(positions.size()), index)) {
            std::fprintf(stderr, "bench: expected mid, end or a position number 1-%zu, not '%s'\n",
                         positions.size(), arg.c_str());
            return 2;
        }
        chosen.push_back(index - 1);
    }
    if (args.empty())
        for (int i = 0; i < static_cast<int>(positions.size()); i++)
            chosen.push_back(i);

    CRevEngine engine;
    int64_t nodes[2] = {0, 0};
    double seconds[2] = {0, 0};
    double cpuSeconds[2] = {0, 0};
    std::printf("  #  search  empty  move  value         nodes      time       cpu\n");
    for (int i : chosen) {
        const SBenchPosition& position = positions[i];
        CRevBoard board;
        int colour = BLACK;
        if (!CRevBench::ParseBoard(position.m_pText, board, colour)) {
            std::fprintf(stderr, "bench: position %d is not readable\n", i + 1);
            return 1;
        }
        const SBenchResult r =
            CRevBench::Run(engine, board, colour,
                           position.m_bExact ? CRevBench::MODE_EXACT : CRevBench::MODE_LEVEL);
        std::printf("%3d  %-6s  %5d  %-4s  %5d  %12lld  %8.3f  %8.3f\n", i + 1,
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

static CCliCommand g_Bench("bench", "bench [mid|end|N...|signature]", RunBench);
