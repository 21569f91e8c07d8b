/*
 * Builds the evaluation table line by line: each term's name is padded by its display width, then
 * its weight and value are formatted behind it. The total follows, and the book's lines are added
 * only when pBook is given. The weights are looked up here by move number while the values come
 * from the caller, so both must belong to the same position.
 */
#include "eval/BoardEvalText.h"

#include <cstdarg>
#include <cstdio>

#include "eval/RevEval.h"
#include "eval/StageWeight.h"
#include "platform/Cp932.h"

namespace {

// Indexed like weight and pTerm, so the order must follow the stage columns.
const char* const kRowName[STAGE_COLUMNS] = {
    "隅を取っている", "次に隅を取れる", "☆打",     "置けるところの数", "隅 3x3", "辺",    "対角線4",
    "対角線5",        "対角線6",        "対角線7", "対角線8",          "水平2",  "水平3", "水平4",
};

const char* const kRule = "--------------------------------\r\n";

// %<width>s where the width counts code-page-932 bytes.
std::string PadLeft(const std::string& text, int width) {
    int used = Cp932Width(text);
    return used >= width ? text : std::string(width - used, ' ') + text;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    return line;
}

} // namespace

std::string MakeBoardEvalText(const CRevBoard& board, const double* pTerm, int nTotal,
                              const BookCellInfo* pBook) {
    const auto& weight = g_aStageWeight[StageRow(board.m_nMoveNo)];
    std::string text;
    text += PadLeft("          要素名", 18) + " " + PadLeft("  重み", 6) + " " +
            PadLeft("評価値", 6) + "\r\n";
    text += kRule;
    for (int i = 0; i < STAGE_COLUMNS && pTerm[i] != EVAL_TERM_END; i++)
        text += PadLeft(kRowName[i], 18) + Format(" %6.2f %6.2f\r\n", weight[i], pTerm[i]);
    text += kRule;
    text += Format("                     計 : %6d\r\n", nTotal);
    if (!pBook)
        return text;
    text += Format("\r\n定石評価値 : %3d  登録定石数:%d\r\n", pBook->m_nDiscs, pBook->m_nCount);
    for (const BookChildInfo& child : pBook->m_aChild) {
        // Squares count along the rows from a1: 19 gives column 3 and row 2, shown as d3.
        text += Format("   %c%c 定石評価値 : %3d  登録定石数:%d\r\n", 'a' + child.m_nSquare % 8,
                       '1' + child.m_nSquare / 8, child.m_nDiscs, child.m_nCount);
    }
    return text;
}
