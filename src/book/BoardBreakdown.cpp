/*
 * Explains a position as text: the terms and total of its evaluation, with the book's entry for
 * the line of moves when there is one.
 */
#include "book/BoardBreakdown.h"

#include "book/Book.h"
#include "eval/RevEval.h"

std::optional<BookCellInfo> CBoardBreakdown::BookInfo(const CBook& book, const uint8_t* line) {
    // 0xFF in front means a line without moves, which isn't looked up.
    const CBookCell* cell = line[0] == 0xFF ? nullptr : book.Find(line);
    if (!cell)
        return std::nullopt;
    // The children's moves are stored in the book's orientation.
    const int type = CBook::GetSymmetry(line[0]);
    BookCellInfo info{cell->m_nDiscs, CBook::CountLine(cell), {}};
    for (int i = 0; i < cell->m_nChild; i++) {
        const CBookCell* child = cell->m_ppChild[i];
        // Turned by the symmetry of the line's first move to fit the board as played.
        info.m_aChild.push_back(
            {CBook::Transform(type, child->m_nMove), child->m_nDiscs, CBook::CountLine(child)});
    }
    return info;
}

std::string CBoardBreakdown::Text(const CRevPerfSet2& perf, const CBook& book,
                                  const CRevBoard& board, int color, const uint8_t* line) {
    double terms[32];
    const int total = CRevEval::EvalDetail(perf, board, color, terms, 0);
    const std::optional<BookCellInfo> info = BookInfo(book, line);
    // Null stands for no book entry.
    return MakeBoardEvalText(board, terms, total, info ? &*info : nullptr);
}
