// Lines of an openings file for engine matches: any line is an opening of
// legal moves or is refused with a reason.
#include "FuzzSupport.h"
#include "training/EngineMatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    SMatchOpening opening;
    std::string error;
    if (!CEngineMatch::ParseOpening(std::string(reinterpret_cast<const char*>(data), size), opening,
                                    error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    CRevBoard board;
    board.Init();
    int colour = BLACK;
    for (uint8_t square : opening.m_cMoves) {
        if (!board.HasMove(colour))
            colour = 3 - colour;
        if (!board.CanPut(square, colour))
            std::abort();
        board.Put(square, colour);
        colour = 3 - colour;
    }
    return 0;
}
