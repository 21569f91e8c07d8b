/*
 * Converts the pattern texts into square numbers at compile time, so that the lookups below only
 * read constant tables, with t, i and o left unchecked and the PatternSquares pointer good for the
 * whole run.
 */
#include "eval/PatternShape.h"

namespace {

const char* const g_aszName[PATTERN_TYPES] = {"隅 3x3",  "辺",      "対角線4", "対角線5", "対角線6",
                                              "対角線7", "対角線8", "水平2",   "水平3",   "水平4"};

struct SquareTable {
    int8_t aSquare[PATTERN_TYPES][4][2][PATTERN_MAX_SQUARES] = {};

    constexpr SquareTable() {
        for (int t = 0; t < PATTERN_TYPES; t++) {
            const int n = kPatternSquareCount[t];
            for (int i = 0; i < kPatternInstanceCount[t]; i++) {
                for (int k = 0; k < n; k++) {
                    aSquare[t][i][0][k] =
                        static_cast<int8_t>(PatternSquareAt(kPatternSquareText[t][i], k));
                    // Reading a line of squares backwards reflects it, so a4b3c2d1 becomes
                    // d1c2b3a4. A 3x3 block read backwards would start at its inner square, so
                    // type 0 needs its own text.
                    aSquare[t][i][1][k] = static_cast<int8_t>(
                        t == 0 ? PatternSquareAt(kCornerMirrorText[i], k)
                               : PatternSquareAt(kPatternSquareText[t][i], n - 1 - k));
                }
            }
        }
    }
};

constexpr SquareTable g_Squares;

} // namespace

int PatternSquareCount(int t) {
    return kPatternSquareCount[t];
}

int PatternTableSize(int t) {
    return 1 << (2 * kPatternSquareCount[t]);
}

int PatternInstanceCount(int t) {
    return kPatternInstanceCount[t];
}

const char* PatternName(int t) {
    return g_aszName[t];
}

const int8_t* PatternSquares(int t, int i, int o) {
    return g_Squares.aSquare[t][i][o];
}
