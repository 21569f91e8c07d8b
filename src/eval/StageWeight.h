// The stage weight tables of the position evaluation: one row per move number
// 1 ... 61 (row 0 repeats row 1 so that any index 0-61 is safe), doubles.
//
//   g_aStageWeight  (pattern mode): corners, corner access, X-squares,
//                   mobility, then the weights of pattern types 0-9 (14 columns)
//   g_aSimpleWeight (simple mode):  corners, corner access, X-squares,
//                   mobility, edge anchors (5 columns)
//
// A weight turns its term into final disc margin from black's point of view.
// The live tables start as the fitted values (StageWeightFitted /
// SimpleWeightFitted) and are raised once by ApplyWeightFloors, which every
// engine calls when it is built.
#pragma once

#include <array>
#include <string>

constexpr int STAGE_ROWS = 62;
constexpr int STAGE_COLUMNS = 14;
constexpr int SIMPLE_COLUMNS = 5;

using StageWeightTable = std::array<std::array<double, STAGE_COLUMNS>, STAGE_ROWS>;
using SimpleWeightTable = std::array<std::array<double, SIMPLE_COLUMNS>, STAGE_ROWS>;

// Live tables: read by the evaluation, raised by ApplyWeightFloors.
extern StageWeightTable g_aStageWeight;
extern SimpleWeightTable g_aSimpleWeight;

// The fitted values, before the floors.
const StageWeightTable& StageWeightFitted();
const SimpleWeightTable& SimpleWeightFitted();

// The floors of the first five columns of both tables: corners 1, corner
// access 1, X-squares 0.5, mobility 0, the fifth column 0.
constexpr int WEIGHT_FLOORS = 5;
constexpr double kWeightFloor[WEIGHT_FLOORS] = {1, 1, 0.5, 0, 0};

// Raises, in both live tables and rows 1-60 (not 61), the first five columns
// below 0 to 0, then corners below 1 to 1, corner access below 1 to 1 and
// X-squares below 0.5 to 0.5. Runs once per process; later calls do nothing
// (the floors are idempotent anyway). Call it before any evaluation.
void ApplyWeightFloors();

// A pattern-mode table from a fit file as the regression writes it
// (A_Result.txt: one line for each move number 20-59, its 14 coefficients each
// followed by a comma, then "// NN"), made as the program makes its own: with
// bKeepAnchors the given rows 20, 30, 40, 50 and 59 over the fit, the rows
// before 20 and after 59 repeated, the floors raised. On a missing or
// malformed file answers false, says why in error and leaves table alone.
bool ReadStageWeights(const std::string& path, bool bKeepAnchors, StageWeightTable& table,
                      std::string& error);

// Row index of a position with move number nMoveNo, kept within 0-61.
inline int StageRow(int nMoveNo) {
    return nMoveNo < 0 ? 0 : (nMoveNo > 61 ? 61 : nMoveNo);
}
