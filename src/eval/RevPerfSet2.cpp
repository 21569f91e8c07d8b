#include "eval/RevPerfSet2.h"

#include <cstdio>

#include "eval/PatternIndex.h"
#include "eval/PatternShape.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"

CRevPerfSet2::CRevPerfSet2()
{
    for (int t = 0; t < PATTERN_TYPES; t++)
        m_aPart[t].Init(t);
    m_strFile = GetProgramDir() + "data/perf.dat";
}

bool CRevPerfSet2::Load() { return LoadFile(m_strFile); }

bool CRevPerfSet2::LoadFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        PmMessageBoxF(MB_OK, "評価値ファイル(%s)がオープンできませんでした。", path.c_str());
        return false;
    }
    char buffer[4096];
    std::setvbuf(file, buffer, _IOFBF, sizeof(buffer));
    bool complete = true;
    for (int t = 0; t < PATTERN_TYPES && complete; t++)
        complete = m_aPart[t].Load(file);
    std::fclose(file);
    if (!complete)
        PmMessageBoxF(MB_OK, "評価値ファイル(%s)がオープンできませんでした。", path.c_str());
    return complete;
}

double CRevPerfSet2::GetPatternSum(const CRevBoard& board, const double* pWeight) const
{
    int32_t index[PATTERN_INSTANCES];
    GetPatternIndices(board.m_bbBlack, board.m_bbWhite, index);
    const double* scale = PerfValueScale();
    double sum = 0.0;
    for (int t = 0; t < PATTERN_TYPES; t++) {
        if (!(pWeight[t] > 0))
            continue;
        const int8_t* table = m_aPart[t].m_pValue.get();
        double value = 0.0;
        for (int slot = g_aPatternFirstSlot[t]; slot < g_aPatternFirstSlot[t + 1]; slot++)
            value += scale[static_cast<uint8_t>(table[index[slot]])];
        sum += pWeight[t] * value;
    }
    return sum;
}

double CRevPerfSet2::GetPatternValues(const CRevBoard& board, const double* pWeight, double* pValue) const
{
    int32_t index[PATTERN_INSTANCES];
    GetPatternIndices(board.m_bbBlack, board.m_bbWhite, index);
    const double* scale = PerfValueScale();
    double sum = 0.0;
    for (int t = 0; t < PATTERN_TYPES; t++) {
        const int8_t* table = m_aPart[t].m_pValue.get();
        double value = 0.0;
        for (int slot = g_aPatternFirstSlot[t]; slot < g_aPatternFirstSlot[t + 1]; slot++)
            value += scale[static_cast<uint8_t>(table[index[slot]])];
        pValue[t] = value;
        sum += pWeight[t] * value;
    }
    return sum;
}
