// Times perft from the starting position: PerftSpeed [N], N = 11 by default.
// Prints the count, the time and the leaves per second.
#include "core/Perft.h"
#include "platform/PerfCounter.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    int depth = 11;
    if (argc > 1) {
        depth = std::atoi(argv[1]);
        if (depth < 1 || depth > 20) {
            std::fprintf(stderr, "usage: PerftSpeed [N], N from 1 to 20\n");
            return 2;
        }
    }
    CRevBoard board;
    board.Init();
    const int64_t start = QueryPerformanceCounter();
    const uint64_t count = Perft(board, BLACK, depth);
    const double seconds = static_cast<double>(QueryPerformanceCounter() - start) /
                           static_cast<double>(QueryPerformanceFrequency());
    std::printf("perft %d: %llu leaves in %.3f s, %.1f M leaves/s\n", depth,
                static_cast<unsigned long long>(count), seconds,
                seconds > 0 ? static_cast<double>(count) / seconds / 1e6 : 0.0);
    return 0;
}
