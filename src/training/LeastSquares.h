// CLeastSquares: the least-squares fit of the evaluation's stage weights.
// A data file holds n observations, one a line: m - 1 predictors (the
// evaluation terms of one position) and the response (the game's final disc
// margin, from black's point of view). The response is regressed on the
// predictors without a constant term by Householder reflections; a predictor
// that is zero throughout, or that depends on the predictors taken before it
// (remainder below 1e-12 of its sum of squares), gets the coefficient 0.
// Each fit appends one line of coefficients to a result file, in the column
// order of the data ("% #-11g," each, then the stage comment).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CLeastSquares {
  public:
    // Appends the coefficients of the data file's fit and comment to the
    // result file. On failure shows its messages ("データファイルが開きません.",
    // "データが一行も無い", "データ不良", "出力ファイルが開けません。") and
    // answers false.
    // With floors, the fit keeps coefficient j at or above floors[j] (the
    // columns beyond the list are free): SolveWithFloors.
    static bool FitFile(const std::string& dataPath, const std::string& resultPath,
                        const std::string& comment, const std::vector<double>* floors = nullptr);
    // Fits A20 ... A59 into A_Result.txt, then B20 ... B59 into B_Result.txt,
    // all in dir (ending in '/'), and shows "回帰分析終了". Stops at the first
    // failure with "%s -> %sがエラー". With bFloors the fits keep the first
    // five coefficients at or above the floors the evaluation raises them to
    // anyway (kWeightFloor), so that the other columns are fitted beside the
    // values the program will use.
    static bool RunRegression(const std::string& dir, bool bFloors = false);

    // ---- the pieces, for tests and tools ----
    // Reads a data file into columns (column j: value j of every
    // observation). Answers 1 when read, 0 when the file has no first line,
    // -1 when a value is missing or bad.
    static int ReadColumns(FILE* file, std::vector<std::vector<double>>& columns);
    // The numbers of a first line: runs of digits, '-' and '.'.
    static int CountNumbers(const char* line);
    // One token: 1 a number (value set), 0 passed over (not a number at
    // all), -1 missing ("."), -2 bad.
    static int ReadToken(const char* token, double& value);
    // Solves in place: columns 0 ... p-1 are the predictors, column p the
    // response. Answers the p coefficients (0 for columns passed over).
    static std::vector<double> Solve(std::vector<std::vector<double>>& columns);
    // The least-squares fit with coefficient j held at or above floors[j]:
    // while a free coefficient falls below its floor, the one furthest below
    // is fixed at its floor (its term moved into the response) and the rest
    // fitted again. columns as for Solve, left as they were.
    static std::vector<double> SolveWithFloors(const std::vector<std::vector<double>>& columns,
                                               const std::vector<double>& floors);
    // One result line: "% #-11g," per coefficient, then comment and "\n".
    static std::string FormatLine(const std::vector<double>& coefficients,
                                  const std::string& comment);
};
