/*
 * Holds the value tables the evaluation reads: the constructor fixes each part's type, a load
 * fills the parts in type order from one file, and the two sum methods hand the raw tables with
 * the board's bitboards to the pattern index code. The stage weights are reached through a pointer
 * that names either the program's table or one the set shares ownership of.
 */
#include "eval/RevPerfSet2.h"

#include <cstdio>
#include <utility>

#include "eval/PatternIndex.h"
#include "eval/PatternShape.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"

CRevPerfSet2::CRevPerfSet2() {
    for (int t = 0; t < PATTERN_TYPES; t++)
        m_aPart[t].Init(t);
    m_strFile = GetProgramDir() + "data/perf.dat";
}

void CRevPerfSet2::SetStageWeights(std::shared_ptr<const StageWeightTable> table) {
    // The shared pointer keeps the table alive while the raw pointer refers to it. The raw pointer
    // is set after the move and falls back to the global table on null, so StageWeights needs no
    // check.
    m_pOwnStageWeight = std::move(table);
    m_pStageWeight = m_pOwnStageWeight ? m_pOwnStageWeight.get() : &g_aStageWeight;
}

bool CRevPerfSet2::Load() {
    return LoadFile(m_strFile);
}

bool CRevPerfSet2::LoadFile(const std::string& path, bool bReport) {
    std::FILE* file = OpenRegularFile(path);
    if (!file) {
        if (bReport)
            PmMessageBoxF(MB_OK, "評価値ファイル(%s)がオープンできませんでした。", path.c_str());
        return false;
    }
    char buffer[4096];
    std::setvbuf(file, buffer, _IOFBF, sizeof(buffer));
    bool complete = true;
    // Stops at the first part that fails; the parts after it are not touched by this call.
    for (int t = 0; t < PATTERN_TYPES && complete; t++)
        complete = m_aPart[t].Load(file);
    std::fclose(file);
    if (!complete && bReport)
        PmMessageBoxF(MB_OK, "評価値ファイル(%s)がオープンできませんでした。", path.c_str());
    return complete;
}

double CRevPerfSet2::GetPatternSum(const CRevBoard& board, const double* pWeight) const {
    // Borrowed pointers, gathered anew on each call, so a table replaced by a load is picked up by
    // the next sum.
    const int8_t* tables[PATTERN_TYPES];
    for (int t = 0; t < PATTERN_TYPES; t++)
        tables[t] = m_aPart[t].m_pValue.get();
    return PatternWeightedSum(board.m_bbBlack, board.m_bbWhite, tables, pWeight);
}

double CRevPerfSet2::GetPatternValues(const CRevBoard& board, const double* pWeight,
                                      double* pValue) const {
    const int8_t* tables[PATTERN_TYPES];
    for (int t = 0; t < PATTERN_TYPES; t++)
        tables[t] = m_aPart[t].m_pValue.get();
    return PatternPartValues(board.m_bbBlack, board.m_bbWhite, tables, pWeight, pValue);
}
