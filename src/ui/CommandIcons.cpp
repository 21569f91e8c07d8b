/*
 * Draws the toolbar and program icons with vector shapes, so that each size is rendered on its own
 * instead of being stretched from a bitmap. Command pairs a normal and a double-density picture of
 * one button, both from DrawCommand, while ProgramIcon collects ProgramPixmap at several sizes for
 * QIcon to choose from.
 */
#include "ui/CommandIcons.h"

#include <QPainter>
#include <QPolygon>

namespace {

// The buttons are 16 x 15 pixels; they are drawn at that size and at twice
// that size for high-density screens.
QPixmap DrawCommand(CCommandIcons::Kind kind, int scale) {
    QPixmap pixmap(16 * scale, 15 * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // From here on coordinates are in units of the 16 x 15 button, whatever the scale.
    p.scale(scale, scale);
    const QColor ink(20, 40, 110);
    p.setPen(QPen(ink.darker(140), 0.8));
    p.setBrush(ink);
    // Both triangle helpers span x to x + 5, so calls 5 apart make touching arrowheads: ToStart
    // uses 4 and 9, filling 4 to 14.
    auto triangleLeft = [&](double x) {
        p.drawPolygon(QPolygonF() << QPointF(x, 7.5) << QPointF(x + 5, 3) << QPointF(x + 5, 12));
    };
    auto triangleRight = [&](double x) {
        p.drawPolygon(QPolygonF() << QPointF(x + 5, 7.5) << QPointF(x, 3) << QPointF(x, 12));
    };
    switch (kind) {
    case CCommandIcons::Resume:
        // Resume and Stop replace the blue ink set above; the four stepping buttons keep it.
        p.setBrush(QColor(30, 140, 60));
        p.setPen(QPen(QColor(20, 90, 40), 0.8));
        p.drawPolygon(QPolygonF() << QPointF(4, 2) << QPointF(13, 7.5) << QPointF(4, 13));
        break;
    case CCommandIcons::Stop:
        p.setBrush(QColor(190, 40, 40));
        p.setPen(QPen(QColor(120, 20, 20), 0.8));
        p.drawRect(QRectF(3.5, 3, 9, 9));
        break;
    case CCommandIcons::ToStart:
        p.drawRect(QRectF(2, 3, 1.6, 9));
        triangleLeft(4);
        triangleLeft(9);
        break;
    case CCommandIcons::Back:
        triangleLeft(5);
        break;
    case CCommandIcons::Forward:
        triangleRight(6);
        break;
    case CCommandIcons::ToEnd:
        triangleRight(2);
        triangleRight(7);
        p.drawRect(QRectF(12.4, 3, 1.6, 9));
        break;
    }
    return pixmap;
}

} // namespace

QIcon CCommandIcons::Command(Kind kind) {
    QIcon icon;
    icon.addPixmap(DrawCommand(kind, 1));
    QPixmap large = DrawCommand(kind, 2);
    // Set only after drawing, because a painter opened on a pixmap with ratio 2 would scale by it
    // on top of DrawCommand's own scale. The 32 x 30 pixels now count as 16 x 15.
    large.setDevicePixelRatio(2.0);
    icon.addPixmap(large);
    return icon;
}

QPixmap CCommandIcons::ProgramPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The design is a 32-unit square and u is the pixels per unit: at size 16 it is 0.5, so a
    // 12-unit disc is 6 pixels wide.
    const double u = size / 32.0;
    p.setPen(QPen(QColor(40, 50, 80), 1.2 * u));
    p.setBrush(QColor(110, 130, 180));
    p.drawRoundedRect(QRectF(1 * u, 1 * u, 30 * u, 30 * u), 3 * u, 3 * u);
    p.setPen(QPen(QColor(0, 0, 0), 0.8 * u));
    p.drawLine(QPointF(16 * u, 2 * u), QPointF(16 * u, 30 * u));
    p.drawLine(QPointF(2 * u, 16 * u), QPointF(30 * u, 16 * u));
    // The outline takes the opposite colour to the face. Discs at 3 and 17 span 3 to 15 and 17 to
    // 29, leaving the lines at 16 visible.
    auto disc = [&](double x, double y, bool black) {
        p.setPen(QPen(black ? QColor(255, 255, 255) : QColor(0, 0, 0), 0.8 * u));
        p.setBrush(black ? QColor(0, 0, 0) : QColor(255, 255, 255));
        p.drawEllipse(QRectF(x * u, y * u, 12 * u, 12 * u));
    };
    disc(3, 3, false);
    disc(17, 3, true);
    disc(3, 17, true);
    disc(17, 17, false);
    return pixmap;
}

QIcon CCommandIcons::ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addPixmap(ProgramPixmap(size));
    return icon;
}
