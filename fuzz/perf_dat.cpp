// The pattern statistics file (perf.dat), read both as statistics (the study
// dialog) and as the engine's pattern tables: any bytes load or are refused
// without harm.
#include "FuzzSupport.h"
#include "eval/RevPerfSet.h"
#include "eval/RevPerfSet2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    static CRevPerfSet* statistics = new CRevPerfSet;
    static CRevPerfSet2* tables = new CRevPerfSet2;
    const std::string path = fuzz_support::MemoryFile(data, size);
    statistics->LoadFile(path);
    if (tables->LoadFile(path)) {
        CRevBoard board;
        board.Init();
        double weights[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        (void)tables->GetPatternSum(board, weights);
    }
    return 0;
}
