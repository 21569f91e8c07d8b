// Lines of an OBF file (pelmora-cli solve). Any line is a comment, or refused
// with a reason, or a position whose counts agree with its cells and whose
// scores are legal moves with scores in range.
#include "FuzzSupport.h"
#include "records/ObfLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Silence();
    CObfLine line;
    switch (line.Read(std::string(reinterpret_cast<const char*>(data), size))) {
    case CObfLine::KIND_COMMENT:
        break;
    case CObfLine::KIND_ERROR:
        if (line.m_strError.empty())
            std::abort();
        break;
    case CObfLine::KIND_POSITION:
        if (line.m_Board.m_nBlack + line.m_Board.m_nWhite != line.m_Board.m_nMoveNo + 3 ||
            (line.m_nColour != BLACK && line.m_nColour != WHITE))
            std::abort();
        for (const CObfLine::SScore& score : line.m_Scores)
            if (line.m_Board.FlipMask(score.m_nSquare, line.m_nColour) == 0 ||
                score.m_nScore < -64 || score.m_nScore > 64)
                std::abort();
        break;
    }
    return 0;
}
