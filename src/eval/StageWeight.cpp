/*
 * Builds the weight tables at compile time from the generated fit, keeps them as constants and
 * starts the live tables as copies of them. A table can also be read from a fit file; it passes
 * through the same finishing steps, so both kinds have the same layout. The order is fixed: fitted
 * rows, anchors over them, repeated outer rows, then the floors. Only the live tables and tables
 * read from a file are floored, and the fitted constants keep their raw values.
 */
#include "eval/StageWeight.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/FileAccess.h"

namespace {

// The fitted rows: least-squares fits of the final disc margin on the terms,
// by move number (the generated file holds one fit for every move number
// 20-59). The rows below are kept exactly as they are, over the generated fit
// of the same move number; rows 1-19 repeat row 20 and rows 60-61 repeat row 59.
#include "eval/FittedWeights.inc"

// One hand-kept row: m_nStage is the table row it replaces, and the weights stand in the column
// order of that table.
template <int N> struct Anchor {
    int m_nStage;
    double m_aWeight[N];
};

constexpr Anchor<STAGE_COLUMNS> g_aStageAnchor[] = {
    {20,
     {2.3798, 1.1187, -3.5593, 0.9511, -0.1427, 3.2465, 2.0756, 0.8259, 1.2354, 0.6934, 1.2573,
      1.0510, 0.5623, 1.2605}},
    {30,
     {-2.8374, 2.5535, -5.0352, 1.0044, 0.2262, 3.6491, 1.3487, 0.2903, 0.9837, 0.1831, 0.6387,
      1.0873, 0.4688, 0.9288}},
    {40,
     {-1.8605, 2.5464, -3.6765, 1.4802, 1.0678, 2.6896, 0.1862, -0.2161, 0.4325, 0.0572, 0.2524,
      0.7490, 0.2113, 0.4871}},
    {50,
     {0.2175, 1.5567, -2.8689, 2.0570, 1.4760, 1.5565, -0.1403, -0.0642, -0.0293, -0.1901, 0.3412,
      0.4343, 0.0066, -0.0746}},
    {59,
     {-1.8237, -0.9858, -3.3043, 2.0885, 1.5660, 1.6899, -0.3181, -0.5869, 0.6973, -0.2964, 0.4343,
      0.8069, -1.0023, 0.3873}},
};

constexpr Anchor<SIMPLE_COLUMNS> g_aSimpleAnchor[] = {
    {20, {14.5404, 1.5715, 16.8722, 1.3844, 3.3599}},
    {30, {9.2372, 4.1845, 3.5696, 1.6620, 1.9560}},
    {40, {3.0716, 2.8473, 0.8499, 2.1849, 1.4081}},
    {50, {0.6627, 2.4411, 0.1431, 2.9610, 1.0840}},
    {59, {-2.8687, -0.3968, -3.4489, 5.2767, 1.2480}},
};

constexpr int LAST_FIT_STAGE = FIT_FIRST_STAGE + FIT_STAGES - 1;

// Over a table whose rows 20-59 hold the fit: the anchors over them (when
// kept), then the repeated rows.
template <typename Table, typename AnchorRow, int A>
constexpr void FinishTable(Table& table, const AnchorRow (&anchor)[A], bool bKeepAnchors) {
    // The anchors go in before the outer rows are copied, because rows 20 and 59 are both anchors
    // and the sources of the copies. With the anchors kept, the first column of rows 0-19 becomes
    // 2.3798 in the pattern table; copied earlier, those rows would hold the generated fit
    // instead.
    if (bKeepAnchors)
        for (const AnchorRow& row : anchor)
            for (size_t c = 0; c < table[0].size(); c++)
                table[row.m_nStage][c] = row.m_aWeight[c];
    for (int m = 0; m < FIT_FIRST_STAGE; m++)
        table[m] = table[FIT_FIRST_STAGE];
    for (int m = LAST_FIT_STAGE + 1; m < STAGE_ROWS; m++)
        table[m] = table[LAST_FIT_STAGE];
}

// Rows 20-59 from the fit, the anchors over them, then the repeated rows.
template <int N, int A>
constexpr std::array<std::array<double, N>, STAGE_ROWS>
BuildTable(const double (&fit)[FIT_STAGES][N], const Anchor<N> (&anchor)[A]) {
    // Zero-initialised because a constexpr function has to leave every element defined; fit row k
    // lands in table row FIT_FIRST_STAGE + k, so k = 0 fills row 20.
    std::array<std::array<double, N>, STAGE_ROWS> table{};
    for (int k = 0; k < FIT_STAGES; k++)
        for (int c = 0; c < N; c++)
            table[FIT_FIRST_STAGE + k][c] = fit[k][c];
    FinishTable(table, anchor, true);
    return table;
}

constexpr StageWeightTable g_aStageWeightFitted = BuildTable(g_aStageWeightFit, g_aStageAnchor);
constexpr SimpleWeightTable g_aSimpleWeightFitted = BuildTable(g_aSimpleWeightFit, g_aSimpleAnchor);

// Stops at row 60, so row 61 keeps its copy of row 59 without the floors. For example, pattern row
// 50 starts 0.2175, 1.5567, -2.8689 and becomes 1, 1.5567, 0.5; its fourth and fifth columns are
// above 0 and stay.
template <typename Table> void RaiseFloors(Table& table) {
    for (int m = 0; m <= 60; m++) {
        auto& row = table[m];
        for (int c = 0; c < WEIGHT_FLOORS; c++)
            if (row[c] < kWeightFloor[c])
                row[c] = kWeightFloor[c];
    }
}

} // namespace

// constinit makes the compiler refuse any run-time initialisation, so code run by other static
// initialisers already finds the tables filled.
constinit StageWeightTable g_aStageWeight = g_aStageWeightFitted;
constinit SimpleWeightTable g_aSimpleWeight = g_aSimpleWeightFitted;

const StageWeightTable& StageWeightFitted() {
    return g_aStageWeightFitted;
}
const SimpleWeightTable& SimpleWeightFitted() {
    return g_aSimpleWeightFitted;
}

bool ReadStageWeights(const std::string& path, bool bKeepAnchors, StageWeightTable& table,
                      std::string& error) {
    std::FILE* file = OpenRegularFile(path);
    if (!file) {
        error = path + ": cannot be opened";
        return false;
    }
    // Everything is built in this local table and copied out at the very end, which is what keeps
    // the caller's table unchanged on each failure path.
    StageWeightTable read{};
    char line[1024];
    int rows = 0;
    bool ok = true;
    while (ok && std::fgets(line, sizeof line, file)) {
        // Lines of white space only are skipped before rows is raised, so they do not shift the
        // expected move number, and the line number in an error counts the other lines only.
        if (std::strspn(line, " \t\r\n") == std::strlen(line))
            continue;
        // 14 coefficients, each followed by a comma, then "// NN".
        const int moveNo = FIT_FIRST_STAGE + rows;
        std::array<double, STAGE_COLUMNS> row{};
        char* p = line;
        for (int c = 0; ok && c < STAGE_COLUMNS; c++) {
            char* end = nullptr;
            // strtod leaves end at p when there is no number, and isfinite turns away inf, nan and
            // values too large for a double.
            row[c] = std::strtod(p, &end);
            ok = end != p && std::isfinite(row[c]);
            for (p = end; ok && (*p == ' ' || *p == '\t');)
                p++;
            // Steps past the comma so the next number starts right after it. On a mismatch ok is
            // false, and p is not read again.
            ok = ok && *p++ == ',';
        }
        int stage = -1;
        // The row count is tested before the label, so a 41st line is refused even when it is
        // marked 60. The label must equal the expected number, which rejects missing, repeated and
        // reordered rows.
        ok = ok && rows < FIT_STAGES && std::sscanf(p, " // %d", &stage) == 1 && stage == moveNo;
        if (ok)
            read[moveNo] = row;
        if (!ok)
            error = path + ": line " + std::to_string(rows + 1) + " is not the fit of move " +
                    std::to_string(moveNo) + " (14 numbers, then // " + std::to_string(moveNo) +
                    ")";
        rows++;
    }
    std::fclose(file);
    // Only too few rows can get here with ok still true, since a surplus line has already failed
    // in the loop.
    if (ok && rows != FIT_STAGES) {
        error =
            path + ": " + std::to_string(rows) + " lines instead of " + std::to_string(FIT_STAGES);
        ok = false;
    }
    if (!ok)
        return false;
    FinishTable(read, g_aStageAnchor, bKeepAnchors);
    RaiseFloors(read);
    table = read;
    return true;
}

void ApplyWeightFloors() {
    static std::once_flag once;
    // A second thread calling meanwhile waits until the first has finished, so no caller returns
    // while the tables are half raised.
    std::call_once(once, [] {
        RaiseFloors(g_aStageWeight);
        RaiseFloors(g_aSimpleWeight);
    });
}
