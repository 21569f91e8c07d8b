/*
 * Paints Reversi boards with QPainter: DrawBoard gives the whole position, and the other routines
 * add layers such as the last-move marker, numbers, values and flip frames. Nothing is remembered
 * between calls, so a layer lands on the right squares only when it gets the same rectangle as
 * DrawBoard. CellOf supplies the bounds of a square and FindMove turns a move number into a
 * square. The public drawing routines save and restore the painter, whereas Ellipse, Text and
 * SetArial leave their settings behind for the caller to restore.
 */
#include "ui/BoardPainter.h"

#include "core/RevBoard.h"
#include "game/ValueText.h"

#include <QFont>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

const QColor CBoardPainter::kMargin(180, 190, 220);
// Also serves as the eraser: DrawLastMove and DrawFlipFrame paint over old pixels with it, so it
// must stay the colour DrawBoard fills the surface with.
const QColor CBoardPainter::kBoard(110, 130, 180);
const QColor CBoardPainter::kLastMove(220, 160, 120);

namespace {
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
} // namespace

// Multiplying before dividing spreads the remainder over the cells and leaves neither gap nor
// overlap. With a width of 100, column 0 covers pixels 0 to 11 and column 1 covers 12 to 24. The
// x1 and y1 returned are inclusive.
CBoardPainter::Cell CBoardPainter::CellOf(const QRect& r, int square) {
    const int w = r.width(), h = r.height();
    const int c = square % 8, row = square / 8;
    return Cell{r.left() + (c * w) / 8, r.top() + (row * h) / 8, r.left() + ((c + 1) * w) / 8 - 1,
                r.top() + ((row + 1) * h) / 8 - 1};
}

void CBoardPainter::Ellipse(QPainter& p, int l, int t, int r, int b, const QColor& pen,
                            const QColor& brush) {
    // Boxes under two pixels are skipped, which also keeps the inset outline below at least one
    // pixel wide.
    if (r - l < 2 || b - t < 2)
        return;
    // Anti-aliased: the ellipse fills the box's pixels l ... r-1 from edge to
    // edge; an outline of another colour is a one-pixel line inside that edge.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(QRectF(l, t, r - l, b - t));
    if (pen != brush) {
        p.setPen(QPen(pen, 1.0));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the pen inside the edge: for a box from 2 to 47 the line
        // runs at 2.5 and 46.5, so its ink stays within 2 to 47.
        p.drawEllipse(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1));
    }
}

void CBoardPainter::Text(QPainter& p, int x, int y, const QString& text, const QColor& color) {
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(color);
    // The 4000-pixel box only anchors the text by its top-left corner at x, y; it is large enough
    // that alignment to the other sides plays no part.
    p.drawText(QRect(x, y, 4000, 4000), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

void CBoardPainter::SetArial(QPainter& p, int pt, int dpi) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // Adding 36, half of 72, rounds to the nearest pixel: 10 points at 96 dpi give 996 / 72 = 13.
    // A pixel size keeps the paint device's own resolution from scaling the font again.
    font.setPixelSize((pt * dpi + 36) / 72);
    p.setFont(font);
}

// Answers the first square carrying the number, or -1 when there is none; callers must check
// before using it as a square.
int CBoardPainter::FindMove(const int8_t* moveNo, int number) {
    for (int s = 0; s < 64; s++)
        if (moveNo[s] == number)
            return s;
    return -1;
}

void CBoardPainter::DrawBoard(QPainter& p, const QRect& r, const CRevBoard& board, int hintColor,
                              bool printing) {
    const int w = r.width(), h = r.height();
    const int left = r.left(), top = r.top();
    const int right = left + w, bottom = top + h;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!printing)
        p.fillRect(r, kBoard);

    // frame and grid
    p.setPen(QPen(kBlack, 0));
    p.setBrush(Qt::NoBrush);
    // Qt's outline reaches one pixel beyond the rectangle's size, so w - 1 and h - 1 keep the
    // frame within the board.
    p.drawRect(QRect(left, top, w - 1, h - 1));
    for (int k = 1; k <= 7; k++) {
        const int x = left + (k * w) / 8;
        const int y = top + (k * h) / 8;
        p.drawLine(x, top, x, bottom - 1);
        p.drawLine(left, y, right - 1, y);
    }

    // discs, hints and the four dots
    for (int s = 0; s < 64; s++) {
        const Cell c = CellOf(r, s);
        // In a cell from 0 to 49 the box is 2 to 47 and the disc covers 2 to 46. The shadow, one
        // pixel further, ends at 47 and stays clear of the grid line of the next cell.
        const int dl = c.x0 + 2, dt = c.y0 + 2, dr = c.x1 - 2, db = c.y1 - 2;
        switch (board.m_cCell[s]) {
        case BLACK:
            if (printing) {
                // On paper there is no shadow; the outline in the opposite colour sets the disc
                // off instead.
                Ellipse(p, dl, dt, dr, db, kWhite, kBlack);
            } else {
                // The shadow goes first, so that the disc covers all of it but a thin rim at the
                // lower right.
                Ellipse(p, dl + 1, dt + 1, dr + 1, db + 1, kWhite, kWhite);
                Ellipse(p, dl, dt, dr, db, kBlack, kBlack);
            }
            break;
        case WHITE:
            if (printing) {
                Ellipse(p, dl, dt, dr, db, kBlack, kWhite);
            } else {
                Ellipse(p, dl + 1, dt + 1, dr + 1, db + 1, kBlack, kBlack);
                Ellipse(p, dl, dt, dr, db, kWhite, kWhite);
            }
            break;
        default:
            // Hints appear on empty squares only, and CanPut is not asked at all when hintColor is
            // 0.
            if (hintColor && board.CanPut(s, hintColor)) {
                const QColor color = hintColor == BLACK ? kBlack : kWhite;
                const int cx = c.x0 + (c.x1 - c.x0) / 2, cy = c.y0 + (c.y1 - c.y0) / 2;
                Ellipse(p, cx - 4, cy - 4, cx + 4, cy + 4, color, color);
            }
            break;
        }
        // Each dot is centred on its square's top-left corner, the crossings two lines in from the
        // edges. The three other cells at that corner have lower numbers and are already painted,
        // so they cannot cover it.
        if (s == 18 || s == 22 || s == 50 || s == 54)
            Ellipse(p, c.x0 - 3, c.y0 - 3, c.x0 + 3, c.y0 + 3, kBlack, kBlack);
    }
    p.restore();
}

int CBoardPainter::MarkerSize(const QRect& r) {
    // 8 pixels on the board of a window of the first size, a sixth of a cell.
    return std::max(6, std::min(r.width(), r.height()) / 48);
}

void CBoardPainter::DrawLastMove(QPainter& p, const QRect& r, const CRevBoard& board,
                                 const int8_t* moveNo, bool on) {
    if (board.m_nMoveNo == 1)
        return;
    // m_nMoveNo is the number of the move to come, hence 1 means nothing has been played and the
    // last move is one less.
    const int s = FindMove(moveNo, board.m_nMoveNo - 1);
    if (s < 0)
        return;
    const Cell c = CellOf(r, s);
    const int x = c.x0 + 2, y = c.y0 + 2;
    const int size = MarkerSize(r);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(on ? kBlack : kBoard, 1.0));
    // Switching off repaints the same triangle, outline included, in the surface colour. In a
    // 50-pixel cell the triangle does not reach the round disc, so the disc needs no redrawing.
    p.setBrush(on ? kLastMove : kBoard);
    QPolygonF triangle;
    triangle << QPointF(x + 0.5, y + 0.5) << QPointF(x + 0.5, y + size + 0.5)
             << QPointF(x + size + 0.5, y + 0.5);
    p.drawPolygon(triangle);
    p.restore();
}

void CBoardPainter::DrawMoveNumbers(QPainter& p, const QRect& r, const CRevBoard& board,
                                    const int8_t* moveNo, const int8_t* mover, int nLast) {
    const int w = r.width(), h = r.height();
    const int n = board.m_nMoveNo;
    p.save();
    SetArial(p, 10);
    // Writes a number near the middle height of its square, and nothing if no square carries it.
    auto put = [&](int number, bool blackText) {
        const int s = FindMove(moveNo, number);
        if (s < 0)
            return;
        const int c = s % 8, row = s / 8;
        Text(p, r.left() + (c * w) / 8 + 6, r.top() + (row * h) / 8 + h / 16 - 8,
             QString::number(number), blackText ? kBlack : kWhite);
    };
    // The last move's number stands on the disc just placed, so it takes the opposite colour to
    // stay readable.
    if (n >= 2)
        put(n - 1, mover[n - 1] == WHITE);
    // The next move's square is still empty, so its number takes the mover's own colour. The check
    // on 64 comes before mover is indexed with n.
    if (n <= nLast && n < 64)
        put(n, mover[n] == BLACK);
    p.restore();
}

void CBoardPainter::DrawEvalOverlay(QPainter& p, const QRect& r, const int* values, int turn,
                                    bool winLoss) {
    const int w = r.width(), h = r.height();
    p.save();
    SetArial(p, 10);
    const QColor color = turn == WHITE ? kBlack : kWhite;
    for (int s = 0; s < 64; s++) {
        // All 64 entries of values are read; a square whose text comes back empty is left as it
        // is.
        const QString text = QString::fromStdString(CValueText::Move(values[s], winLoss));
        if (!text.isEmpty())
            Text(p, r.left() + ((s % 8) * w) / 8 + 4, r.top() + ((s / 8) * h) / 8 + 1, text, color);
    }
    p.restore();
}

void CBoardPainter::DrawCoordinates(QPainter& p, const QRect& r, int margin) {
    const int w = r.width(), h = r.height();
    const int left = r.left() - margin, top = r.top() - margin; // the margin's outer corner
    p.save();
    SetArial(p, 10);
    for (int d = 0; d < 8; d++) {
        const QString letter = QString(QChar('a' + d));
        const int x = r.left() + (d * w) / 8 + (w / 8) / 2;
        // A white copy one pixel down and right, then the black one over it, gives the letter a
        // light edge against the margin.
        Text(p, x + 1, top + 2, letter, kWhite);
        Text(p, x, top + 1, letter, kBlack);
        const QString digit = QString::number(1 + d);
        const int y = r.top() + (d * h) / 8 + (h / 8) / 2 - margin / 2;
        Text(p, left + 7, y + 1, digit, kWhite);
        Text(p, left + 6, y, digit, kBlack);
    }
    p.restore();
}

void CBoardPainter::DrawPlacedDisc(QPainter& p, const QRect& r, const CRevBoard& board,
                                   int square) {
    // Does nothing unless the square already holds a disc, so board must be the position after the
    // move.
    const int color = board.m_cCell[square];
    if (color != BLACK && color != WHITE)
        return;
    const Cell c = CellOf(r, square);
    const int dl = c.x0 + 2, dt = c.y0 + 2, dr = c.x1 - 2, db = c.y1 - 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor& face = color == BLACK ? kBlack : kWhite;
    const QColor& shadow = color == BLACK ? kWhite : kBlack;
    Ellipse(p, dl + 1, dt + 1, dr + 1, db + 1, shadow, shadow);
    Ellipse(p, dl, dt, dr, db, face, face);
    p.restore();
}

void CBoardPainter::DrawFlipFrame(QPainter& p, const QRect& r, int frame, const CRevBoard& board,
                                  const CRevBoard& before) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int s = 0; s < 64; s++) {
        // Skips unchanged squares and the one that was empty before: the new disc does not turn
        // and belongs to DrawPlacedDisc.
        if (board.m_cCell[s] == before.m_cCell[s] || before.m_cCell[s] == EMPTY)
            continue;
        // The pictures run from 0, full black, to 6, full white. A disc turning black plays them
        // backwards: its frame 1 is picture 5.
        const int k = board.m_cCell[s] == BLACK ? 6 - frame : frame;
        const Cell c = CellOf(r, s);
        const int dl = c.x0 + 2, dt = c.y0 + 2, dr = c.x1 - 2, db = c.y1 - 2;
        const int dw = dr - dl;
        // Clears the previous frame. This QRect includes both corners, so it reaches x1 - 2, the
        // last shadow column, and spares the grid line at x0.
        p.fillRect(QRect(QPoint(c.x0 + 1, c.y0 + 1), QPoint(c.x1 - 2, c.y1 - 2)), kBoard);
        switch (k) {
        case 0:
            Ellipse(p, dl + 1, dt + 1, dr + 1, db + 1, kWhite, kWhite);
            Ellipse(p, dl, dt, dr, db, kBlack, kBlack);
            break;
        case 1:
            // The disc narrows while keeping its height: with dw = 45, picture 1 loses 7 pixels on
            // each side and picture 2 loses 15.
            Ellipse(p, dl + dw / 6, dt, dr - dw / 6, db, kBlack, kBlack);
            break;
        case 2:
            Ellipse(p, dl + dw / 3, dt, dr - dw / 3, db, kBlack, kBlack);
            break;
        case 3: {
            // Edge-on view in two strips. With dl = 2 and dr = 47, edge is 20: black fills 22 to
            // 24, then white 24 to 26, taking over the shared column. The checks keep an inverted
            // rectangle from being filled.
            const int edge = static_cast<int>(dw / 2.2);
            if (dr - dw / 2 > dl + edge)
                p.fillRect(QRect(QPoint(dl + edge, dt), QPoint(dr - dw / 2 - 1, db - 1)), kBlack);
            if (dr - edge > dl + dw / 2)
                p.fillRect(QRect(QPoint(dl + dw / 2, dt), QPoint(dr - edge - 1, db - 1)), kWhite);
            break;
        }
        case 4:
            // Narrow white discs have no shadow and get a black outline instead.
            Ellipse(p, dl + dw / 3, dt, dr - dw / 3, db, kBlack, kWhite);
            break;
        case 5:
            Ellipse(p, dl + dw / 6, dt, dr - dw / 6, db, kBlack, kWhite);
            break;
        default:
            Ellipse(p, dl + 1, dt + 1, dr + 1, db + 1, kBlack, kBlack);
            Ellipse(p, dl, dt, dr, db, kWhite, kWhite);
            break;
        }
    }
    p.restore();
}

int CBoardPainter::DrawPrintout(QPainter& p, int width, int height, int screenDpi,
                                const CRevBoard* history, const int8_t* moveNo, int moveCount) {
    const int m = width / 15;
    // Two margins stay free above the diagrams and one below. For 1500 by 2100 pixels m is 100,
    // leaving 1300 by 1800, or cells of 216 by 180.
    const int uw = width - 2 * m, uh = height - 3 * m;
    p.save();
    SetArial(p, 20, screenDpi);
    int drawn = 0;
    for (int e = 0; e < 10; e++) {
        for (int f = 0; f < 6; f++) {
            const int i = 6 * e + f + 1;
            // Leaves the inner loop only; the later rows then stop at their first column. history
            // is read from index 1 up to moveCount, at most 60, so it needs an entry for the start
            // position too.
            if (i > moveCount || i > 60)
                break;
            const int left = m + f * (uw / 6), right = m + (f + 1) * (uw / 6) - 1;
            const int top = 2 * m + e * (uh / 10), bottom = 2 * m + (e + 1) * (uh / 10) - 1;
            // A square board in the cell's top-left corner, below and right
            // of its labels; the labels stand beside its columns and rows.
            const int side = std::min(right - left - 24, bottom - top - 24);
            const QRect board(left + 24, top + 24, side, side);
            DrawBoard(p, board, history[i], 0, true);
            const int s = FindMove(moveNo, i);
            // A move number found on no square still gets its diagram, only without the mark.
            if (s >= 0) {
                const Cell c = CellOf(board, s);
                const int cx = c.x0 + (c.x1 - c.x0) / 2, cy = c.y0 + (c.y1 - c.y0) / 2;
                // The white ring keeps this black dot visible on a black disc as well.
                Ellipse(p, cx - 8, cy - 8, cx + 8, cy + 8, kWhite, kBlack);
            }
            for (int t = 0; t < 8; t++) {
                Text(p, board.left() + (t * side) / 8 + (side / 8) / 2 - 6, top,
                     QString(QChar('a' + t)), kBlack);
                Text(p, left + 2, board.top() + (t * side) / 8 + (side / 8) / 2 - 12,
                     QString::number(t + 1), kBlack);
            }
            drawn++;
        }
    }
    p.restore();
    return drawn;
}
