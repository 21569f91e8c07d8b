// Start-up cost of one engine with the data files beside the executable: the
// wall-clock time of constructing a CRevEngine (which loads data/book.dat and
// data/perf.dat, allocates its table and measures the machine's speed), its
// book size, and the process's resident memory after the first engine and at
// its peak. Each round constructs and destroys one engine.
// StartupCost [rounds]   (default 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "book/Book.h"
#include "engine/RevEngine.h"

namespace {

// A "VmRSS:" or "VmHWM:" figure of /proc/self/status in megabytes, -1 if absent.
double StatusMegabytes(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + key.size()) / 1024.0;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> seconds;
    int cells = 0, lines = 0;
    double residentFirst = 0;
    for (int r = 0; r < rounds; r++) {
        const auto start = std::chrono::steady_clock::now();
        auto engine = std::make_unique<CRevEngine>();
        const auto end = std::chrono::steady_clock::now();
        seconds.push_back(std::chrono::duration<double>(end - start).count());
        if (r == 0) {
            cells = engine->m_Book.CountCell();
            lines = CBook::CountLine(engine->m_Book.m_pRoot);
            residentFirst = StatusMegabytes("VmRSS:");
        }
    }
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("engine construction: first %.3f s, median %.3f s, fastest %.3f s (%d rounds)\n",
                seconds[0], sorted[sorted.size() / 2], sorted[0], rounds);
    std::printf("book: %d cells, %d lines\n", cells, lines);
    std::printf("resident memory after the first engine: %.1f MB, peak: %.1f MB\n", residentFirst,
                StatusMegabytes("VmHWM:"));
    return 0;
}
