// Times the position evaluation on positions of random games (move numbers
// 15-50): the pattern-mode and simple-mode sums, the pattern sum alone and
// the 38 indices alone, in nanoseconds per call. The tables are filled with
// fixed pseudo-random values so every lookup reads memory as with real data.
// Times are processor time of the thread.
// EvalSpeed [rounds]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include "core/RevBoard.h"
#include "eval/PatternIndex.h"
#include "eval/PatternShape.h"
#include "eval/RevEval.h"
#include "eval/StageWeight.h"

namespace {

std::vector<CRevBoard> Positions(int count) {
    std::mt19937 rng(1);
    std::vector<CRevBoard> out;
    while (static_cast<int>(out.size()) < count) {
        CRevBoard board;
        board.Init();
        int side = BLACK;
        for (int passes = 0; passes < 2;) {
            int moves[64];
            int n = board.ListMoves(moves, side, -1, -1);
            if (n == 0) {
                passes++;
                side = 3 - side;
                continue;
            }
            passes = 0;
            if (board.m_nMoveNo >= 15 && board.m_nMoveNo <= 50)
                out.push_back(board);
            board.Put(moves[rng() % n], side);
            side = 3 - side;
        }
    }
    return out;
}

// Processor time of this thread, so that other programs on the machine do not count.
long long QueryPerformanceCounter() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

double Seconds(long long from, long long to) {
    return static_cast<double>(to - from) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    ApplyWeightFloors();
    CRevPerfSet2 perf;
    std::mt19937 rng(2);
    for (int t = 0; t < PATTERN_TYPES; t++)
        for (int k = 0; k < perf.m_aPart[t].m_nTableSize; k++)
            perf.m_aPart[t].m_pValue[k] = static_cast<int8_t>(static_cast<int>(rng() % 253) - 126);
    std::vector<CRevBoard> boards = Positions(20000);
    long long calls = static_cast<long long>(rounds) * static_cast<long long>(boards.size());
    long long sink = 0;

    long long t0 = QueryPerformanceCounter();
    for (int r = 0; r < rounds; r++)
        for (const CRevBoard& b : boards)
            sink += CRevEval::EvalPattern(perf, b, 1 + (r & 1));
    long long t1 = QueryPerformanceCounter();
    for (int r = 0; r < rounds; r++)
        for (const CRevBoard& b : boards)
            sink += CRevEval::EvalSimple(b, 1 + (r & 1));
    long long t2 = QueryPerformanceCounter();
    double weights[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    double sum = 0;
    for (int r = 0; r < rounds; r++)
        for (const CRevBoard& b : boards)
            sum += perf.GetPatternSum(b, weights);
    long long t3 = QueryPerformanceCounter();
    int32_t index[PATTERN_INSTANCES];
    for (int r = 0; r < rounds; r++)
        for (const CRevBoard& b : boards) {
            GetPatternIndices(b.m_bbBlack, b.m_bbWhite, index);
            sink += index[r % PATTERN_INSTANCES];
        }
    long long t4 = QueryPerformanceCounter();

    std::printf("positions %zu, rounds %d (checksum %lld %.3f)\n", boards.size(), rounds, sink,
                sum);
    std::printf("EvalPattern        %7.1f ns\n", Seconds(t0, t1) * 1e9 / calls);
    std::printf("EvalSimple         %7.1f ns\n", Seconds(t1, t2) * 1e9 / calls);
    std::printf("GetPatternSum      %7.1f ns\n", Seconds(t2, t3) * 1e9 / calls);
    std::printf("38 pattern indices %7.1f ns\n", Seconds(t3, t4) * 1e9 / calls);
    return 0;
}
