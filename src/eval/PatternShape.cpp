#include "eval/PatternShape.h"

#include <cassert>

namespace {

struct TypeShape {
    int nSquare;
    int nInstance;
    const char* szName;
    const char* aszSquares[4];  // ordering 0 of each instance
};

// Types 1-9: each instance is the one before it turned a quarter turn
// clockwise. Type 0 lists the four corner blocks row by row from the corner.
const TypeShape g_aShape[PATTERN_TYPES] = {
    {9, 4, "隅 3x3",
     {"a1b1c1a2b2c2a3b3c3", "h1g1f1h2g2f2h3g3f3", "h8g8f8h7g7f7h6g6f6", "a8b8c8a7b7c7a6b6c6"}},
    {10, 4, "辺",
     {"b2a1b1c1d1e1f1g1h1g2", "g2h1h2h3h4h5h6h7h8g7", "g7h8g8f8e8d8c8b8a8b7", "b7a8a7a6a5a4a3a2a1b2"}},
    {4, 4, "対角線4", {"a4b3c2d1", "e1f2g3h4", "h5g6f7e8", "d8c7b6a5"}},
    {5, 4, "対角線5", {"a5b4c3d2e1", "d1e2f3g4h5", "h4g5f6e7d8", "e8d7c6b5a4"}},
    {6, 4, "対角線6", {"a6b5c4d3e2f1", "c1d2e3f4g5h6", "h3g4f5e6d7c8", "f8e7d6c5b4a3"}},
    {7, 4, "対角線7", {"a7b6c5d4e3f2g1", "b1c2d3e4f5g6h7", "h2g3f4e5d6c7b8", "g8f7e6d5c4b3a2"}},
    {8, 2, "対角線8", {"a1b2c3d4e5f6g7h8", "h1g2f3e4d5c6b7a8", nullptr, nullptr}},
    {8, 4, "水平2", {"a2b2c2d2e2f2g2h2", "g1g2g3g4g5g6g7g8", "h7g7f7e7d7c7b7a7", "b8b7b6b5b4b3b2b1"}},
    {8, 4, "水平3", {"a3b3c3d3e3f3g3h3", "f1f2f3f4f5f6f7f8", "h6g6f6e6d6c6b6a6", "c8c7c6c5c4c3c2c1"}},
    {8, 4, "水平4", {"a4b4c4d4e4f4g4h4", "e1e2e3e4e5e6e7e8", "h5g5f5e5d5c5b5a5", "d8d7d6d5d4d3d2d1"}},
};

// Ordering 1 of type 0: each corner block read column by column from its corner.
const char* const g_aszCornerMirror[4] = {"a1a2a3b1b2b3c1c2c3", "h1h2h3g1g2g3f1f2f3", "h8h7h6g8g7g6f8f7f6",
                                          "a8a7a6b8b7b6c8c7c6"};

struct SquareTable {
    int8_t aSquare[PATTERN_TYPES][4][2][PATTERN_MAX_SQUARES] = {};

    SquareTable()
    {
        for (int t = 0; t < PATTERN_TYPES; t++) {
            const TypeShape& shape = g_aShape[t];
            for (int i = 0; i < shape.nInstance; i++) {
                int8_t* order0 = aSquare[t][i][0];
                int8_t* order1 = aSquare[t][i][1];
                Parse(shape.aszSquares[i], shape.nSquare, order0);
                if (t == 0) {
                    Parse(g_aszCornerMirror[i], shape.nSquare, order1);
                } else {
                    for (int k = 0; k < shape.nSquare; k++)
                        order1[k] = order0[shape.nSquare - 1 - k];
                }
            }
        }
    }

    static void Parse(const char* text, int n, int8_t* out)
    {
        for (int k = 0; k < n; k++) {
            int column = text[2 * k] - 'a';
            int row = text[2 * k + 1] - '1';
            assert(column >= 0 && column < 8 && row >= 0 && row < 8);
            out[k] = static_cast<int8_t>(row * 8 + column);
        }
    }
};

const SquareTable& Squares()
{
    static const SquareTable table;
    return table;
}

} // namespace

int PatternSquareCount(int t) { return g_aShape[t].nSquare; }

int PatternTableSize(int t) { return 1 << (2 * g_aShape[t].nSquare); }

int PatternInstanceCount(int t) { return g_aShape[t].nInstance; }

const char* PatternName(int t) { return g_aShape[t].szName; }

const int8_t* PatternSquares(int t, int i, int o) { return Squares().aSquare[t][i][o]; }
