// The results log (rec.txt): any text rebuilds counts and a rating without
// harm; only levels 1 to 11 are counted.
#include "FuzzSupport.h"
#include "results/ScoreTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    CScoreTable table;
    table.ReadLog(fuzz_support::MemoryFile(data, size));
    return 0;
}
