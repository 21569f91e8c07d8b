// CBoardPainter: every drawing of a board - the screen view, the flip
// animation and the printed page - goes through these routines, so the
// screen and the printer draw the same board.
//
// Rectangles are QRect whose width() and height() are the w and h of the
// board's geometry: a square s (column c = s % 8, row r = s / 8) covers
// x0 = left + c*w/8 ... x1 = left + (c+1)*w/8 - 1, and likewise in y, with
// integer division throughout. Ellipses and fills follow the convention of
// the classic drawing calls: a box (l, t, r, b) covers l ... r-1, t ... b-1.
#pragma once

#include <QColor>
#include <QRect>
#include <cstdint>

class QPainter;
class CRevBoard;

class CBoardPainter {
  public:
    static const QColor kMargin;   // 180, 190, 220
    static const QColor kBoard;    // 110, 130, 180
    static const QColor kLastMove; // 220, 160, 120

    struct Cell {
        int x0, y0, x1, y1;
    };
    static Cell CellOf(const QRect& r, int square);

    // The board of 'board' into r: surface (screen only), grid, discs, hints
    // of colour hintColor (0: none) and the four dots of the centre area.
    static void DrawBoard(QPainter& p, const QRect& r, const CRevBoard& board, int hintColor,
                          bool printing);
    // The marker of the last move (the square whose moveNo entry is the move
    // number minus one); off paints it over in the board colour.
    static void DrawLastMove(QPainter& p, const QRect& r, const CRevBoard& board,
                             const int8_t* moveNo, bool on);
    // The numbers of the last move and, when the record goes on (nLast), of
    // the next move. The caller draws them only while the game is stopped.
    static void DrawMoveNumbers(QPainter& p, const QRect& r, const CRevBoard& board,
                                const int8_t* moveNo, const int8_t* mover, int nLast);
    // The values of the analysis, one per square (from black's side, in
    // discs, or one of the marker codes), in the colour of the side to move;
    // proven results as margins, or as 勝 / 負 / 引分 after a win/loss solve.
    static void DrawEvalOverlay(QPainter& p, const QRect& r, const int* values, int turn,
                                bool winLoss);
    // The column letters and row digits in the margin of width margin
    // around the board rectangle r.
    static void DrawCoordinates(QPainter& p, const QRect& r, int margin);
    // The side of the last-move marker's triangle: a sixth of a cell, at
    // least 6 pixels.
    static int MarkerSize(const QRect& r);

    // Flip animation: the disc just placed, and one frame (0-6) of every
    // disc that turned between 'before' and 'board'.
    static void DrawPlacedDisc(QPainter& p, const QRect& r, const CRevBoard& board, int square);
    static void DrawFlipFrame(QPainter& p, const QRect& r, int frame, const CRevBoard& board,
                              const CRevBoard& before);

    // One printed page of diagrams, one per move of the record: history[i]
    // is the position after move i, moveNo the move numbers of the squares.
    // width, height are the printable size in device pixels; screenDpi
    // converts the 20-point label font. Answers the number of diagrams.
    static int DrawPrintout(QPainter& p, int width, int height, int screenDpi,
                            const CRevBoard* history, const int8_t* moveNo, int moveCount);

    // The font of board texts: Arial at a size of pt points on a screen of dpi.
    static void SetArial(QPainter& p, int pt, int dpi = 96);

  private:
    static void Ellipse(QPainter& p, int l, int t, int r, int b, const QColor& pen,
                        const QColor& brush);
    static void Text(QPainter& p, int x, int y, const QString& text, const QColor& color);
    static int FindMove(const int8_t* moveNo, int number);
};
