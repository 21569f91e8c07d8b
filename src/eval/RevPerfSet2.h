// CRevPerfSet2: the engine's ten pattern value tables (types 0-9) and the path
// of the weight file data/perf.dat they are read from. One lives in every
// engine; it is loaded once when the engine is built and only read afterwards.
//
// The pattern sums are from black's point of view. A part value is -20 ... 20
// (-10 ... 10 for type 6); the sums multiply them by the stage's pattern
// weights (columns 4-13 of the stage weight row). The sums read the board's
// bitboards, which must be in step with its cells.
#pragma once

#include <memory>
#include <string>

#include "core/RevBoard.h"
#include "eval/RevPartPerf2.h"
#include "eval/StageWeight.h"

class CRevPerfSet2 {
  public:
    // Inits part t with type t and sets m_strFile to <program dir>data/perf.dat.
    CRevPerfSet2();

    // Reads m_strFile. A file that cannot be opened shows "評価値ファイル(%s)が
    // オープンできませんでした。" and leaves every entry without a value; a
    // file that ends early or is damaged keeps the records read before the
    // damage and shows the same message. Answers true when the whole file was read.
    bool Load();
    // Reads another file (tests, tools, the solver's order statistics);
    // m_strFile is left as it is. bReport false: no message on failure.
    bool LoadFile(const std::string& path, bool bReport = true);

    // Sum over the types whose weight is > 0 of weight x part value.
    // pWeight points to the ten pattern weights (stage row columns 4-13).
    // Used at every leaf of the search.
    double GetPatternSum(const CRevBoard& board, const double* pWeight) const;
    // Stores the ten part values into pValue[0..9] and answers the sum of
    // weight x value over all ten types, whatever the sign of the weight.
    double GetPatternValues(const CRevBoard& board, const double* pWeight, double* pValue) const;

    // The stage weight row of move number nMoveNo that the pattern evaluation
    // uses: the program's (g_aStageWeight) unless the set was given its own.
    const double* StageWeights(int nMoveNo) const {
        return (*m_pStageWeight)[StageRow(nMoveNo)].data();
    }
    // Gives the set stage weights of its own (a match of two data sets);
    // nullptr goes back to the program's.
    void SetStageWeights(std::shared_ptr<const StageWeightTable> table);

    CRevPartPerf2 m_aPart[10];
    std::string m_strFile;

  private:
    const StageWeightTable* m_pStageWeight = &g_aStageWeight;
    std::shared_ptr<const StageWeightTable> m_pOwnStageWeight;
};
