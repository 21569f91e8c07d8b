// The board drawing on an image: cell geometry, discs, hints, the four
// dots, the last-move marker, a flip frame and the printed page.
#include "core/RevBoard.h"
#include "ui/BoardPainter.h"

#include <QImage>
#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class PainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_Board.Init();
        std::memset(m_cMoveNo, 0, sizeof(m_cMoveNo));
        m_Image = QImage(400, 400, QImage::Format_RGB32);
        m_Image.fill(Qt::magenta);
    }
    QColor At(int x, int y) const { return QColor(m_Image.pixel(x, y)); }
    QPoint Centre(int square) const {
        const CBoardPainter::Cell c = CBoardPainter::CellOf(m_Rect, square);
        return QPoint(c.x0 + (c.x1 - c.x0) / 2, c.y0 + (c.y1 - c.y0) / 2);
    }
    void Draw(int hint) {
        QPainter p(&m_Image);
        CBoardPainter::DrawBoard(p, m_Rect, m_Board, hint, false);
    }

    CRevBoard m_Board;
    int8_t m_cMoveNo[64];
    QImage m_Image;
    const QRect m_Rect{20, 20, 360, 300}; // cells need not be square
};

TEST_F(PainterTest, CellGeometryFollowsWidthAndHeightSeparately) {
    const CBoardPainter::Cell h8 = CBoardPainter::CellOf(m_Rect, 63);
    EXPECT_EQ(h8.x0, 20 + 7 * 360 / 8);
    EXPECT_EQ(h8.y0, 20 + 7 * 300 / 8);
    EXPECT_EQ(h8.x1, 20 + 360 - 1);
    EXPECT_EQ(h8.y1, 20 + 300 - 1);
    const CBoardPainter::Cell b1 = CBoardPainter::CellOf(QRect(0, 0, 100, 100), 1);
    EXPECT_EQ(b1.x0, 12);
    EXPECT_EQ(b1.x1, 24);
}

TEST_F(PainterTest, StartingPositionDiscsDotsAndHints) {
    Draw(BLACK);
    EXPECT_EQ(At(Centre(ParseSquare("d4")).x(), Centre(ParseSquare("d4")).y()), QColor(Qt::white));
    EXPECT_EQ(At(Centre(ParseSquare("e4")).x(), Centre(ParseSquare("e4")).y()), QColor(Qt::black));
    // black hint dots on the legal squares only
    EXPECT_EQ(QColor(m_Image.pixel(Centre(ParseSquare("d3")))), QColor(Qt::black));
    EXPECT_EQ(QColor(m_Image.pixel(Centre(ParseSquare("a1")))), CBoardPainter::kBoard);
    EXPECT_EQ(QColor(m_Image.pixel(Centre(ParseSquare("e3")))), CBoardPainter::kBoard);
    // the dot on the grid crossing at the top-left corner of c3, g3, c7, g7
    for (const char* name : {"c3", "g3", "c7", "g7"}) {
        const CBoardPainter::Cell c = CBoardPainter::CellOf(m_Rect, ParseSquare(name));
        EXPECT_EQ(At(c.x0 + 1, c.y0 + 1), QColor(Qt::black)) << name;
    }
    const CBoardPainter::Cell b2 = CBoardPainter::CellOf(m_Rect, ParseSquare("b2"));
    EXPECT_EQ(At(b2.x0 + 2, b2.y0 + 2), CBoardPainter::kBoard);
    // outside the rectangle nothing is touched
    EXPECT_EQ(At(10, 10), QColor(Qt::magenta));
}

TEST_F(PainterTest, LastMoveMarkerSitsInTheTopLeftCorner) {
    const int f5 = ParseSquare("f5");
    m_Board.Put(f5, BLACK);
    m_cMoveNo[f5] = 1;
    Draw(0);
    const CBoardPainter::Cell c = CBoardPainter::CellOf(m_Rect, f5);
    QPainter p(&m_Image);
    CBoardPainter::DrawLastMove(p, m_Rect, m_Board, m_cMoveNo, true);
    p.end();
    EXPECT_EQ(At(c.x0 + 4, c.y0 + 4), CBoardPainter::kLastMove);
    QPainter q(&m_Image);
    CBoardPainter::DrawLastMove(q, m_Rect, m_Board, m_cMoveNo, false);
    q.end();
    EXPECT_EQ(At(c.x0 + 4, c.y0 + 4), CBoardPainter::kBoard);
}

// On a large board the marker grows with the cells: a sixth of a cell.
TEST_F(PainterTest, LastMoveMarkerScalesWithTheBoard) {
    m_Image = QImage(800, 800, QImage::Format_RGB32);
    const QRect large(20, 20, 760, 760);
    const int f5 = ParseSquare("f5");
    m_Board.Put(f5, BLACK);
    m_cMoveNo[f5] = 1;
    QPainter p(&m_Image);
    CBoardPainter::DrawBoard(p, large, m_Board, 0, false);
    CBoardPainter::DrawLastMove(p, large, m_Board, m_cMoveNo, true);
    p.end();
    const CBoardPainter::Cell c = CBoardPainter::CellOf(large, f5);
    const int size = CBoardPainter::MarkerSize(large);
    EXPECT_EQ(size, (c.x1 - c.x0 + 1) / 6);
    EXPECT_EQ(At(c.x0 + 2 + size / 2, c.y0 + 4), CBoardPainter::kLastMove);
    EXPECT_EQ(At(c.x0 + 4, c.y0 + 2 + size / 2), CBoardPainter::kLastMove);
}

// Disc edges are smoothed: between the board and a black disc lie pixels
// of colours in between.
TEST_F(PainterTest, DiscEdgesAreAntiAliased) {
    Draw(0);
    const CBoardPainter::Cell c = CBoardPainter::CellOf(m_Rect, ParseSquare("e4")); // black
    const int cy = c.y0 + (c.y1 - c.y0) / 3; // off the middle row, where the edge is slanted
    int blends = 0;
    for (int x = c.x0 + 1; x < c.x0 + (c.x1 - c.x0) / 2; x++) {
        const QColor colour = At(x, cy);
        if (colour != CBoardPainter::kBoard && colour != QColor(Qt::black) &&
            colour != QColor(Qt::white))
            blends++;
    }
    EXPECT_GT(blends, 0);
}

TEST_F(PainterTest, EdgeOnFrameIsHalfBlackHalfWhite) {
    const CRevBoard before = m_Board;
    const int f5 = ParseSquare("f5"), e5 = ParseSquare("e5");
    m_Board.Put(f5, BLACK);
    Draw(0);
    QPainter p(&m_Image);
    CBoardPainter::DrawFlipFrame(p, m_Rect, 3, m_Board, before);
    p.end();
    const CBoardPainter::Cell c = CBoardPainter::CellOf(m_Rect, e5);
    const int dl = c.x0 + 2, dr = c.x1 - 2, dw = dr - dl, cy = (c.y0 + c.y1) / 2;
    EXPECT_EQ(At(dl + dw / 2 - 1, cy), QColor(Qt::black));
    EXPECT_EQ(At(dl + dw / 2 + 1, cy), QColor(Qt::white));
    EXPECT_EQ(At(dl + 2, cy), CBoardPainter::kBoard); // the rest of the cell is cleared
    // the new disc itself is not animated
    const QPoint f5c = Centre(f5);
    EXPECT_EQ(At(f5c.x(), f5c.y()), QColor(Qt::black));
}

TEST_F(PainterTest, PrintedPageHasOneDiagramPerMoveInRowsOfSix) {
    CRevBoard history[64];
    history[0] = m_Board;
    int color = BLACK;
    int moves = 0;
    for (int k = 1; k <= 20; k++) {
        if (!m_Board.HasMove(color))
            color = 3 - color;
        for (int s = 0; s < 64; s++)
            if (m_Board.CanPut(s, color)) {
                m_Board.Put(s, color);
                m_cMoveNo[s] = static_cast<int8_t>(k);
                break;
            }
        history[k] = m_Board;
        color = 3 - color;
        moves = k;
    }
    QImage page(1500, 2100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    EXPECT_EQ(
        CBoardPainter::DrawPrintout(p, page.width(), page.height(), 96, history, m_cMoveNo, moves),
        20);
    p.end();
    // Diagram 20 is the second of the fourth row; the third place stays empty.
    const int m = 1500 / 15, uw = 1500 - 2 * m, uh = 2100 - 3 * m;
    auto inked = [&](int e, int f) {
        for (int y = 2 * m + e * (uh / 10) + 30; y < 2 * m + (e + 1) * (uh / 10) - 2; y++)
            for (int x = m + f * (uw / 6) + 30; x < m + (f + 1) * (uw / 6) - 2; x++)
                if (QColor(page.pixel(x, y)) != QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(3, 1));
    EXPECT_FALSE(inked(3, 2));
    EXPECT_FALSE(inked(4, 0));

    // Each diagram is square: along the row just under its top frame line
    // and the column just right of its left frame line, the ink of the first
    // diagram spans as far across as down.
    const int left = m + 24, top = 2 * m + 24;
    int right = -1, bottom = -1;
    for (int x = left; x < m + uw / 6; x++)
        if (QColor(page.pixel(x, top + 1)) != QColor(Qt::white))
            right = x;
    for (int y = top; y < 2 * m + uh / 10; y++)
        if (QColor(page.pixel(left + 1, y)) != QColor(Qt::white))
            bottom = y;
    ASSERT_GT(right, left);
    EXPECT_EQ(right - left, bottom - top);
}

} // namespace
