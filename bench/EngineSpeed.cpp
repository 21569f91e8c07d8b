// EngineSpeed: prints the engine's speed figure (MeasureSpeed: rounds of the
// fill loop in 0.1 s) nine times, their median, and the level-11 adjustment
// this machine gets against the reference figure. Run it on a quiet machine.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/RevEngine.h"
#include "platform/MessageBox.h"

namespace {
struct SilentBoxes : IMessageHandler {
    int Show(const std::string&, const std::string&, unsigned) override { return IDOK; }
};
} // namespace

int main() {
    SilentBoxes boxes;
    SetMessageHandler(&boxes); // missing data files do not matter here
    CRevEngine engine;
    std::vector<int> figures;
    for (int i = 0; i < 9; i++) {
        figures.push_back(engine.MeasureSpeed());
        std::printf("run %d: %d\n", i + 1, figures.back());
    }
    std::sort(figures.begin(), figures.end());
    const int median = figures[figures.size() / 2];
    const int ref = engine.m_nRefSpeed;
    const int r = median > ref ? median / ref : -(ref / median);
    std::printf("median %d, reference %d, level-11 adjustment %d\n", median, ref,
                std::clamp(r / 3, -2, 2));
    SetMessageHandler(nullptr);
    return 0;
}
