// Regression data files (A20.txt ...): any text is read into columns or
// refused as bad data, within the bound on what one fit may hold, and what is
// read can be fitted.
#include <cstdio>

#include "FuzzSupport.h"
#include "training/LeastSquares.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    std::FILE* file = std::fopen(fuzz_support::MemoryFile(data, size).c_str(), "rb");
    if (file == nullptr)
        std::abort();
    std::vector<std::vector<double>> columns;
    const int read = CLeastSquares::ReadColumns(file, columns);
    std::fclose(file);
    if (read == 1) {
        const std::vector<double> b = CLeastSquares::Solve(columns);
        if (b.size() + 1 != columns.size())
            std::abort();
        CLeastSquares::FormatLine(b, " // 20");
    }
    return 0;
}
