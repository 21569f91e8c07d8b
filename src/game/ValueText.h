// CValueText: the values of an analysis as the player reads them - the text
// of one square of the value overlay and the status text of a finished
// solve. Values are from black's point of view in discs; a proven result
// lies at 60 and beyond (an exact solve gives 60 + the final margin, a
// win/loss solve +60 win, -60 loss, 0 draw) and is shown as the margin
// itself ("+32", "-8", "0") or as 勝 / 負 / 引分.
#pragma once

#include <string>

class CValueText {
  public:
    // The overlay text of a square's value: "" for a square not evaluated,
    // "Cut", "One", "Bad" for the marker codes, the margin or 勝 / 負 / 引分
    // for a proven result, else the evaluation itself ("12", "-3").
    // winLoss: the values come from a win/loss solve.
    static std::string Move(int value, bool winLoss);
    // The status text after a solve: "完全読み 最善手:c3 ●+32",
    // "必勝読み 最善手:c3 ●勝", "... 引分"; the value is left out when the
    // move was the only one (no value was computed).
    static std::string Solved(bool winLoss, int square, int value);
    // A value at 60 and beyond: the search proved the final result.
    static bool IsProven(int value);
    // A value in discs, still from black's side: the margin of a proven
    // exact result (92 -> 32, -68 -> -8), else the evaluation itself. A
    // win/loss result carries no margin (60 -> 0): read its sign instead.
    static int Discs(int value);
};
