// pelmora-cli perft N: counts the move sequences of N plies from the starting
// position (black to move) and prints the count and the time taken.
#include "app/cli/CliArgs.h"
#include "app/cli/CliCommand.h"
#include "core/Perft.h"
#include "platform/PerfCounter.h"

#include <cstdio>
#include <cstdlib>

static int RunPerft(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: pelmora-cli perft N\n");
        return 2;
    }
    int depth = 0;
    if (!ParseIntArg(args[0], 0, 60, depth)) {
        std::fprintf(stderr, "perft: N must be a number from 0 to 60, not '%s'\n", args[0].c_str());
        return 2;
    }
    CRevBoard board;
    board.Init();
    const int64_t start = QueryPerformanceCounter();
    const uint64_t count = Perft(board, BLACK, depth);
    const double seconds = static_cast<double>(QueryPerformanceCounter() - start) /
                           static_cast<double>(QueryPerformanceFrequency());
    std::printf("perft %d: %llu (%.3f s)\n", depth, static_cast<unsigned long long>(count),
                seconds);
    return 0;
}

static CCliCommand g_Perft("perft", "perft N", RunPerft);
