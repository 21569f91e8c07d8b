/*
 * Draws the evaluations of a game as a graph and turns clicks on it into positions. Draw() does
 * all the painting from the data it is handed, so the widget and the image from Render() look
 * alike. LastIndex(), ValueRange() and PlotArea() fix the scales. PositionAt() uses the same plot
 * area and last index to go back from a pixel to a position, so a change to either moves the
 * drawing and the clicks together.
 */
#include "ui/EvalGraph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>

namespace {

const QColor kBackground(255, 255, 255);
const QColor kGrid(225, 225, 225);
const QColor kAxis(120, 120, 120);
const QColor kText(60, 60, 60);
const QColor kPlayed(150, 150, 150);
const QColor kAnalysed(30, 90, 200);
const QColor kLeadFill(40, 40, 40, 45); // between the line and the middle
const QColor kMistake(210, 30, 30);
const QColor kCurrent(240, 140, 0);
constexpr size_t kNamedMistakes = 5; // the largest mistakes named on the graph

QFont SmallFont() {
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(10);
    return font;
}

// The series drawn most: the analysis where it has values, else the play.
const std::vector<int>& MainSeries(const SGraphData& d) {
    // A single value is enough to choose the analysis. The result refers into d, and Draw()
    // compares its address to learn which series was taken, so returning a copy would break that
    // test.
    for (int v : d.m_nAnalysed)
        if (v != SGraphData::kNone)
            return d.m_nAnalysed;
    return d.m_nPlayed;
}

// Turns positions and values into pixels. With a range of 16 and a height of 200, the value 8 lies
// 100 - 50 = 50 pixels below the top; a value of 20 is held at 16, the top edge. The range must be
// above zero.
struct Scale {
    QRect area;
    int last;
    int range;
    double X(int k) const { return area.left() + double(k) * area.width() / std::max(1, last); }
    double Y(int v) const {
        const int c = std::clamp(v, -range, range);
        return area.top() + area.height() / 2.0 - double(c) * area.height() / (2.0 * range);
    }
};

// One line through the values of a series, broken where it has none.
QPainterPath LineOf(const std::vector<int>& values, const Scale& s) {
    QPainterPath path;
    // True while the previous position had a value. A value with gaps on both sides yields only a
    // moveTo and no line; for the play, the dots in Draw() still show it.
    bool open = false;
    for (int k = 0; k < static_cast<int>(values.size()); k++) {
        if (values[k] == SGraphData::kNone) {
            open = false;
            continue;
        }
        const QPointF pt(s.X(k), s.Y(values[k]));
        if (open)
            path.lineTo(pt);
        else
            path.moveTo(pt);
        open = true;
    }
    return path;
}

} // namespace

CEvalGraph::CEvalGraph(QWidget* parent) : QWidget(parent) {
    // Draw() fills the whole rectangle first, so Qt need not erase the background before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void CEvalGraph::SetData(const SGraphData& data) {
    // Equal data causes no repaint, so callers may hand in the same data repeatedly.
    if (data == m_Data)
        return;
    m_Data = data;
    update();
}

// The axis reaches at least 60, also for empty data, and grows with longer series: 65 values give
// 64. The size becomes an int before 1 is taken off, as an unsigned 0 would wrap round.
int CEvalGraph::LastIndex(const SGraphData& d) {
    const int n = static_cast<int>(std::max(d.m_nPlayed.size(), d.m_nAnalysed.size()));
    return std::max(60, n - 1);
}

// A largest value of 13 gives 20 / 8 * 8 = 16 in integer division; no values give 8. Anything
// above 64 gives 64, and Scale::Y holds such values at the edge.
int CEvalGraph::ValueRange(const SGraphData& d) {
    int top = 0;
    for (const std::vector<int>* series : {&d.m_nPlayed, &d.m_nAnalysed})
        for (int v : *series)
            if (v != SGraphData::kNone)
                top = std::max(top, std::abs(v));
    // Whole steps of eight discs, at least one, at most the whole board.
    return std::clamp((top + 7) / 8 * 8, 8, 64);
}

// The margins hold the value labels at the left, the legend above and the move numbers below.
QRect CEvalGraph::PlotArea(const QRect& r) {
    return r.adjusted(30, 20, -10, -18);
}

void CEvalGraph::Draw(QPainter& p, const QRect& rect, const SGraphData& d) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(rect, kBackground);
    p.setFont(SmallFont());
    const Scale s{PlotArea(rect), LastIndex(d), ValueRange(d)};
    const QRect& a = s.area;
    // Too little room for a graph: only the background is left, and the painter's state is
    // restored on this way out too.
    if (a.width() < 10 || a.height() < 10) {
        p.restore();
        return;
    }

    // Grid, the middle line and the scales: discs every quarter of the
    // range, move numbers every ten.
    const QFontMetrics fm(p.font());
    // A range of 16 gives lines at -16, -8, 0, 8 and 16. The range is a multiple of eight, so the
    // halves are exact.
    for (int q = -2; q <= 2; q++) {
        const int v = q * s.range / 2;
        const double y = s.Y(v);
        p.setPen(QPen(q == 0 ? kAxis : kGrid, 1));
        p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
        const QString label = v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v);
        p.setPen(kText);
        p.drawText(QRectF(rect.left(), y - 7, a.left() - rect.left() - 4, 14),
                   Qt::AlignRight | Qt::AlignVCenter, label);
    }
    for (int k = 0; k <= s.last; k += 10) {
        const double x = s.X(k);
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
        p.setPen(kText);
        p.drawText(QRectF(x - 15, a.bottom() + 2, 30, 14), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(k));
    }
    p.setPen(QPen(kAxis, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(a);

    // The lead of the main series, shaded down to the middle line.
    const std::vector<int>& main = MainSeries(d);
    {
        QPainterPath fill;
        const double middle = s.Y(0);
        int start = -1;
        // Ends the run of values from start up to but not including end, and adds its outline from
        // the middle line, along the values and back. With no run open, start is -1 and nothing
        // happens, so several gaps in a row do no harm.
        auto close = [&](int end) {
            if (start < 0)
                return;
            QPolygonF poly;
            poly << QPointF(s.X(start), middle);
            for (int k = start; k < end; k++)
                poly << QPointF(s.X(k), s.Y(main[k]));
            poly << QPointF(s.X(end - 1), middle);
            fill.addPolygon(poly);
            start = -1;
        };
        for (int k = 0; k < static_cast<int>(main.size()); k++) {
            if (main[k] == SGraphData::kNone)
                close(k);
            else if (start < 0)
                start = k;
        }
        // A run that reaches the last value meets no gap, so it is closed here.
        close(static_cast<int>(main.size()));
        p.fillPath(fill, kLeadFill);
    }

    // The position shown.
    if (d.m_nCurrent >= 0 && d.m_nCurrent <= s.last) {
        p.setPen(QPen(kCurrent, 2));
        p.drawLine(QPointF(s.X(d.m_nCurrent), a.top()), QPointF(s.X(d.m_nCurrent), a.bottom()));
    }

    // The values of the play, then those of the analysis over them.
    const bool analysed = &main == &d.m_nAnalysed;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPlayed, analysed ? 1.0 : 1.5, analysed ? Qt::DashLine : Qt::SolidLine));
    p.drawPath(LineOf(d.m_nPlayed, s));
    p.setPen(Qt::NoPen);
    p.setBrush(kPlayed);
    for (int k = 0; k < static_cast<int>(d.m_nPlayed.size()); k++)
        if (d.m_nPlayed[k] != SGraphData::kNone)
            p.drawEllipse(QPointF(s.X(k), s.Y(d.m_nPlayed[k])), 1.8, 1.8);
    if (analysed) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kAnalysed, 2));
        p.drawPath(LineOf(d.m_nAnalysed, s));
    }

    // The mistakes: a red mark on the position the move led to, larger
    // for a larger loss; the largest few are named.
    std::vector<SGraphData::Mistake> named = d.m_Mistakes;
    // Sorts a copy only to find which marks get a name; the marks are drawn in the order of the
    // data. Among equal losses the stable sort keeps the earlier entry first.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.m_nLoss > b.m_nLoss; });
    if (named.size() > kNamedMistakes)
        named.resize(kNamedMistakes);
    for (const SGraphData::Mistake& m : d.m_Mistakes) {
        if (m.m_nPosition < 0 || m.m_nPosition >= static_cast<int>(main.size()))
            continue;
        // A mistake at a position without a value is marked on the middle line.
        const int v = main[m.m_nPosition] != SGraphData::kNone ? main[m.m_nPosition] : 0;
        const QPointF pt(s.X(m.m_nPosition), s.Y(v));
        // The division is in integers: a loss of 2 gives a radius of 2.5, 8 gives 4.5, and from 12
        // on it stays at 5.5.
        const double radius = 2.5 + std::min(m.m_nLoss / 4, 3);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(kMistake);
        p.drawEllipse(pt, radius, radius);
        if (std::find(named.begin(), named.end(), m) == named.end())
            continue;
        p.setPen(kMistake);
        const QString label =
            QStringLiteral("%1 -%2").arg(QString::fromStdString(m.m_strMove)).arg(m.m_nLoss);
        // The text stands above the mark for values of zero or more and below it for negative
        // ones, one pixel clear of the circle.
        const double up = v >= 0 ? -radius - 13 : radius + 1;
        p.drawText(QRectF(pt.x() - 30, pt.y() + up, 60, 12), Qt::AlignCenter, label);
    }

    // The legend.
    int x = a.left();
    // Draws one entry and moves x past it, so the calls must follow in the order from left to
    // right.
    auto legend = [&](const QColor& colour, const QString& text, bool dot) {
        p.setPen(QPen(colour, 2));
        p.setBrush(colour);
        if (dot)
            p.drawEllipse(QPointF(x + 5, rect.top() + 10), 3.5, 3.5);
        else
            p.drawLine(QPointF(x, rect.top() + 10), QPointF(x + 12, rect.top() + 10));
        p.setPen(kText);
        p.drawText(QPointF(x + 16, rect.top() + 14), text);
        x += 16 + fm.horizontalAdvance(text) + 12;
    };
    p.setPen(kText);
    const QString title = QStringLiteral("●から見た評価値");
    p.drawText(QPointF(x, rect.top() + 14), title);
    x += fm.horizontalAdvance(title) + 14;
    legend(kPlayed, QStringLiteral("対局中"), false);
    if (analysed) {
        legend(kAnalysed, QStringLiteral("棋譜解析 Lv%1").arg(d.m_nLevel), false);
        legend(kMistake, QStringLiteral("悪手"), true);
    }
    p.restore();
}

QImage CEvalGraph::Render(const QSize& size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    Draw(p, QRect(QPoint(0, 0), size), m_Data);
    // The painter must let go of the image before it is handed out.
    p.end();
    return image;
}

// The inverse of Scale::X, rounded to the nearest position: with 300 pixels for 60 positions, 12
// pixels from the left give 2.4, so 2, and 13 give 3. Up to 4 pixels outside the area still count
// and are clamped to the ends; farther out gives -1. The axis reaches at least 60, so the result
// may lie beyond the last value.
int CEvalGraph::PositionAt(int x) const {
    const QRect a = PlotArea(rect());
    const int last = LastIndex(m_Data);
    if (x < a.left() - 4 || x > a.right() + 4 || a.width() <= 0)
        return -1;
    const int k = static_cast<int>(std::lround(double(x - a.left()) * last / a.width()));
    return std::clamp(k, 0, last);
}

void CEvalGraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Draw(p, rect(), m_Data);
}

void CEvalGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Only x matters, so a press on the legend or the move numbers also picks the position in that
    // column.
    const int k = PositionAt(event->position().toPoint().x());
    if (k >= 0)
        emit PositionClicked(k);
}
