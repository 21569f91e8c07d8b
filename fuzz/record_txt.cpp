// Lines of the learning log (record.txt) and of the record files the study
// registers, replayed by the study dialog: any line replays or is refused, and
// a replayed game's positions are those of its moves.
#include "FuzzSupport.h"
#include "study/BookStudy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    static CBookStudy* study = new CBookStudy;
    if (size > 2047)
        return 0; // the study reads lines of up to 2,047 bytes
    if (!study->ReplayRecord(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const CRevBoard& end = study->m_board;
    if (end.m_nMoveNo < 1 || end.m_nMoveNo > 61 || end.m_nBlack + end.m_nWhite != end.m_nMoveNo + 3)
        std::abort();
    return 0;
}
