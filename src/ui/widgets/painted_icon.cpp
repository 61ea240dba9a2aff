/*
 * Draws line icons with QPainter. drawOnGrid strokes each kind's shape in 24×24 grid units with a
 * 2-unit round pen. paint() maps that grid onto the centred square of a rectangle. icon() renders
 * the shape into two transparent pixmaps at the screen's pixel ratio: one in the given colour for
 * the normal mode, and one at 38% of that colour's alpha for the disabled mode.
 */
#include "ui/widgets/painted_icon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace lumaplan {

namespace {

// Icons are drawn on a 24-unit grid and scaled into the target rectangle.
void drawOnGrid(QPainter& p, IconKind kind, const QColor& c) {
    // Round caps and joins round off every line end and corner. The width of 2 grid units scales
    // with the icon, e.g. to about 2.67 px at 32 px.
    QPen pen(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // With no brush, closed shapes are outlines; Tune and Palette set a brush later, only for
    // their filled dots.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // A kind with no case below leaves the area blank.
    switch (kind) {
        case IconKind::Account:
            // A head circle of radius 3.8 at (12, 8.5), then a shoulder curve from (4.5, 20) over
            // (12, 14) to (19.5, 20), mirrored about x = 12.
            p.drawEllipse(QPointF(12, 8.5), 3.8, 3.8);
            path.moveTo(4.5, 20);
            path.cubicTo(5.5, 15.5, 9, 14, 12, 14);
            path.cubicTo(15, 14, 18.5, 15.5, 19.5, 20);
            p.drawPath(path);
            break;
        case IconKind::Layers:
            // A closed diamond spanning x 3..21 and y 4..14, then an open copy of its lower half
            // 4.5 units lower (9 → 13.5).
            path.moveTo(12, 4);
            path.lineTo(21, 9);
            path.lineTo(12, 14);
            path.lineTo(3, 9);
            path.closeSubpath();
            p.drawPath(path);
            p.drawPolyline(QPolygonF({{3, 13.5}, {12, 18.5}, {21, 13.5}}));
            break;
        case IconKind::ChevronLeft:
            // The two chevrons mirror each other about x = 12 (15 ↔ 9, 8 ↔ 16).
            p.drawPolyline(QPolygonF({{15, 5}, {8, 12}, {15, 19}}));
            break;
        case IconKind::ChevronRight:
            p.drawPolyline(QPolygonF({{9, 5}, {16, 12}, {9, 19}}));
            break;
        case IconKind::Home:
            // Roof peak at (12, 4), walls from y 9.5 down to the floor at 20, and a door 4 wide
            // and 5.5 tall.
            p.drawPolyline(QPolygonF({{3.5, 11}, {12, 4}, {20.5, 11}}));
            p.drawPolyline(QPolygonF({{6, 9.5}, {6, 20}, {18, 20}, {18, 9.5}}));
            p.drawPolyline(QPolygonF({{10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}}));
            break;
        case IconKind::ArrowUp:
            // Both arrows are 12-wide chevrons 6 tall, mirrored about y = 12 (14.5 ↔ 9.5, 8.5 ↔
            // 15.5).
            p.drawPolyline(QPolygonF({{6, 14.5}, {12, 8.5}, {18, 14.5}}));
            break;
        case IconKind::ArrowDown:
            p.drawPolyline(QPolygonF({{6, 9.5}, {12, 15.5}, {18, 9.5}}));
            break;
        case IconKind::Sort:
            // Three left-aligned lines shortening from 16 to 11 to 6 units.
            p.drawLine(QPointF(4, 7), QPointF(20, 7));
            p.drawLine(QPointF(4, 12), QPointF(15, 12));
            p.drawLine(QPointF(4, 17), QPointF(10, 17));
            break;
        case IconKind::Wrench:
            // arcTo takes degrees, with 0 at three o'clock and negative sweeps running clockwise.
            // This arc has centre (16.5, 8) and radius 4.5 and runs from 150° round the right side
            // to 210°, leaving a 60° opening centred on the left. The path then runs down to the
            // handle's small rounded end at (5.4, 18.2) and back up.
            path.moveTo(14.5, 4.2);
            path.arcTo(QRectF(12, 3.5, 9, 9), 150, -300);
            path.lineTo(6.2, 19.8);
            path.arcTo(QRectF(3.6, 16.4, 3.6, 3.6), 225, -180);
            path.lineTo(13.3, 10.2);
            p.drawPath(path);
            break;
        case IconKind::DragHandle:
            p.drawLine(QPointF(5, 9.5), QPointF(19, 9.5));
            p.drawLine(QPointF(5, 14.5), QPointF(19, 14.5));
            break;
        case IconKind::Checklist:
            // Two ticks, at rows 7 and 15, each followed by a line.
            p.drawPolyline(QPolygonF({{3.5, 7}, {5.5, 9}, {9, 5.5}}));
            p.drawPolyline(QPolygonF({{3.5, 15}, {5.5, 17}, {9, 13.5}}));
            p.drawLine(QPointF(12, 7.5), QPointF(20.5, 7.5));
            p.drawLine(QPointF(12, 15.5), QPointF(20.5, 15.5));
            break;
        case IconKind::Notes:
            // A 15×17 page with corner radius 2.5 and three text lines, the last one shorter.
            p.drawRoundedRect(QRectF(4.5, 3.5, 15, 17), 2.5, 2.5);
            p.drawLine(QPointF(8, 8.5), QPointF(16, 8.5));
            p.drawLine(QPointF(8, 12), QPointF(16, 12));
            p.drawLine(QPointF(8, 15.5), QPointF(13, 15.5));
            break;
        case IconKind::Edit:
            // A closed pencil outline from the tip at (4, 20) to the top end between (15.5, 5) and
            // (19, 8.5); the extra line runs parallel to that end, below it.
            path.moveTo(4, 20);
            path.lineTo(5, 15.5);
            path.lineTo(15.5, 5);
            path.lineTo(19, 8.5);
            path.lineTo(8.5, 19);
            path.closeSubpath();
            p.drawPath(path);
            p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
            break;
        case IconKind::Delete:
            // A lid line with a handle above it, a body narrowing from x 6.5..17.5 at the top to
            // 7.5..16.5 at the bottom, and two inner strokes.
            p.drawLine(QPointF(4.5, 6.5), QPointF(19.5, 6.5));
            p.drawPolyline(QPolygonF({{9.5, 6.5}, {9.5, 4}, {14.5, 4}, {14.5, 6.5}}));
            p.drawPolyline(QPolygonF({{6.5, 6.5}, {7.5, 20}, {16.5, 20}, {17.5, 6.5}}));
            p.drawLine(QPointF(10.5, 10.5), QPointF(10.5, 16));
            p.drawLine(QPointF(13.5, 10.5), QPointF(13.5, 16));
            break;
        case IconKind::Clock:
            // A face of radius 8.5 round the centre, with hands going up to (12, 7) and out to
            // (15.5, 14).
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawPolyline(QPolygonF({{12, 7}, {12, 12}, {15.5, 14}}));
            break;
        case IconKind::Close:
            // Two 12-unit diagonals crossing at the centre.
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case IconKind::Check:
            p.drawPolyline(QPolygonF({{5, 12.5}, {10, 17.5}, {19, 7}}));
            break;
        case IconKind::Add:
            // A plus of two 14-unit bars; Remove draws only the horizontal one.
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            break;
        case IconKind::Book:
            // One path: from the spine top it draws the left page, meets the bottom at (12, 19.5),
            // draws the right page back up to the spine top, then draws the spine itself.
            path.moveTo(12, 6.5);
            path.cubicTo(9.5, 5, 6.5, 4.8, 3.5, 5.5);
            path.lineTo(3.5, 18.5);
            path.cubicTo(6.5, 17.8, 9.5, 18, 12, 19.5);
            path.cubicTo(14.5, 18, 17.5, 17.8, 20.5, 18.5);
            path.lineTo(20.5, 5.5);
            path.cubicTo(17.5, 4.8, 14.5, 5, 12, 6.5);
            path.lineTo(12, 19.5);
            p.drawPath(path);
            break;
        case IconKind::Warning:
            // A triangle with its apex at (12, 3.5) on a base at y 20. The stroke and the point
            // under it form the mark, and the round-cap pen draws the point as a round dot.
            path.moveTo(12, 3.5);
            path.lineTo(21.5, 20);
            path.lineTo(2.5, 20);
            path.closeSubpath();
            p.drawPath(path);
            p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
            p.drawPoint(QPointF(12, 17));
            break;
        case IconKind::WrapText:
            // A top line, then a middle line that bends down round a curve to (13, 18), where an
            // arrowhead points left, and a short line at the bottom left.
            p.drawLine(QPointF(4, 6), QPointF(20, 6));
            path.moveTo(4, 12);
            path.lineTo(17, 12);
            path.cubicTo(21, 12, 21, 18, 17, 18);
            path.lineTo(13, 18);
            p.drawPath(path);
            p.drawPolyline(QPolygonF({{15, 16}, {13, 18}, {15, 20}}));
            p.drawLine(QPointF(4, 18), QPointF(9, 18));
            break;
        case IconKind::Group:
            // Front figure: a head at (9, 8.5) and shoulders from x 3 to 15. The figure behind is
            // only the right half of a head centred at (16.5, 8.5), plus one shoulder line.
            p.drawEllipse(QPointF(9, 8.5), 3.2, 3.2);
            path.moveTo(3, 19.5);
            path.cubicTo(3.8, 15.5, 6.5, 14, 9, 14);
            path.cubicTo(11.5, 14, 14.2, 15.5, 15, 19.5);
            p.drawPath(path);
            p.drawArc(QRectF(13.3, 5.3, 6.4, 6.4), -90 * 16, 180 * 16);
            p.drawPolyline(QPolygonF({{16.5, 14}, {18.5, 14.8}, {20.5, 17}, {21, 19.5}}));
            break;
        case IconKind::Renew:
            // Two 150° arcs of radius 7.5 (30° to 180° and 210° to 360°) leave gaps at the right
            // and left. Each polyline is an arrowhead at the start of one arc; the 30° start lands
            // near (18.5, 8.25).
            p.drawArc(QRectF(4.5, 4.5, 15, 15), 30 * 16, 150 * 16);
            p.drawArc(QRectF(4.5, 4.5, 15, 15), 210 * 16, 150 * 16);
            p.drawPolyline(QPolygonF({{18.6, 4.5}, {18.5, 8.3}, {14.8, 8.2}}));
            p.drawPolyline(QPolygonF({{5.4, 19.5}, {5.5, 15.7}, {9.2, 15.8}}));
            break;
        case IconKind::Star:
            // Ten vertices 36° apart, starting from the top, alternating between radius 9 and 3.8
            // round (12, 12.8). i = 0 gives (12, 3.8); i = 1, at -54°, gives about (14.2, 9.7).
            for (int i = 0; i < 10; ++i) {
                const double angle = (-90 + i * 36) * 3.14159265358979 / 180;
                const double radius = i % 2 == 0 ? 9 : 3.8;
                const QPointF point(12 + radius * std::cos(angle), 12.8 + radius * std::sin(angle));
                if (i == 0)
                    path.moveTo(point);
                else
                    path.lineTo(point);
            }
            path.closeSubpath();
            p.drawPath(path);
            break;
        case IconKind::Drop:
            // The first control point equals the start point, so the tip at (12, 3.5) stays sharp
            // while the bottom rounds out to y 20.5.
            path.moveTo(12, 3.5);
            path.cubicTo(12, 3.5, 5.5, 10.5, 5.5, 14.5);
            path.cubicTo(5.5, 18.2, 8.4, 20.5, 12, 20.5);
            path.cubicTo(15.6, 20.5, 18.5, 18.2, 18.5, 14.5);
            path.cubicTo(18.5, 10.5, 12, 3.5, 12, 3.5);
            p.drawPath(path);
            break;
        case IconKind::Mouse:
            // A corner radius of 5.5 is half the width, so both ends are semicircles; a vertical
            // line and a crossbar divide the top.
            p.drawRoundedRect(QRectF(6.5, 3.5, 11, 17), 5.5, 5.5);
            p.drawLine(QPointF(12, 3.5), QPointF(12, 9.5));
            p.drawLine(QPointF(6.5, 9.5), QPointF(17.5, 9.5));
            break;
        case IconKind::Tune:
            // Three full-width lines. The brush is set only after them, so only the knobs at x 15,
            // 8 and 13 are filled.
            p.drawLine(QPointF(4, 7), QPointF(20, 7));
            p.drawLine(QPointF(4, 12), QPointF(20, 12));
            p.drawLine(QPointF(4, 17), QPointF(20, 17));
            p.setBrush(c);
            p.drawEllipse(QPointF(15, 7), 1.8, 1.8);
            p.drawEllipse(QPointF(8, 12), 1.8, 1.8);
            p.drawEllipse(QPointF(13, 17), 1.8, 1.8);
            break;
        case IconKind::Help:
            // A circle, a hook from (9.5, 9.8) down to (12, 14), and a dot at y 17.
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            path.moveTo(9.5, 9.8);
            path.cubicTo(9.5, 6.8, 14.5, 6.8, 14.5, 9.8);
            path.cubicTo(14.5, 11.8, 12, 11.8, 12, 14);
            p.drawPath(path);
            p.drawPoint(QPointF(12, 17));
            break;
        case IconKind::Link:
        case IconKind::LinkOff:
            // Each half is a 9.5×7 pill with radius 3.5, half its height. The two halves meet at x
            // = 12 and are joined by a 7-unit bar.
            p.drawRoundedRect(QRectF(2.5, 8.5, 9.5, 7), 3.5, 3.5);
            p.drawRoundedRect(QRectF(12, 8.5, 9.5, 7), 3.5, 3.5);
            p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
            // LinkOff adds a corner-to-corner slash from (4, 4) to (20, 20) over the link.
            if (kind == IconKind::LinkOff) {
                p.setPen(QPen(c, 2.0, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(4, 4), QPointF(20, 20));
            }
            break;
        case IconKind::Phone:
            // An 11×19 body with a short line near its bottom edge.
            p.drawRoundedRect(QRectF(6.5, 2.5, 11, 19), 2.5, 2.5);
            p.drawLine(QPointF(10.5, 18.5), QPointF(13.5, 18.5));
            break;
        case IconKind::Palette:
            // A closed outline of curves with an inward dent at the lower right, then three filled
            // dots of radius 1.2.
            path.moveTo(12, 3.5);
            path.cubicTo(6.5, 3.5, 3.5, 7.5, 3.5, 12);
            path.cubicTo(3.5, 16.8, 7.3, 20.5, 11.5, 20.5);
            path.cubicTo(13.2, 20.5, 13.6, 19.2, 12.8, 18.1);
            path.cubicTo(11.9, 16.9, 12.6, 15.3, 14.2, 15.3);
            path.lineTo(16.3, 15.3);
            path.cubicTo(18.8, 15.3, 20.5, 13.5, 20.5, 11.2);
            path.cubicTo(20.5, 6.8, 16.6, 3.5, 12, 3.5);
            p.drawPath(path);
            p.setBrush(c);
            p.drawEllipse(QPointF(7.8, 11.2), 1.2, 1.2);
            p.drawEllipse(QPointF(10.2, 7.4), 1.2, 1.2);
            p.drawEllipse(QPointF(14.6, 7.6), 1.2, 1.2);
            break;
        case IconKind::TextFields:
            // A wide letter with end serifs on its bar at y 4.5 and a stem down to 19.5, then a
            // smaller one from y 11 without serifs.
            p.drawPolyline(QPolygonF({{3.5, 7}, {3.5, 4.5}, {14.5, 4.5}, {14.5, 7}}));
            p.drawLine(QPointF(9, 4.5), QPointF(9, 19.5));
            p.drawLine(QPointF(13.5, 11), QPointF(20.5, 11));
            p.drawLine(QPointF(17, 11), QPointF(17, 19.5));
            break;
        case IconKind::Language:
            // An outer circle, an inner ellipse 8 wide and as tall as the circle (17), and the
            // horizontal line through the centre.
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawEllipse(QRectF(8, 3.5, 8, 17));
            p.drawLine(QPointF(3.5, 12), QPointF(20.5, 12));
            break;
        case IconKind::Info:
            // A stem from y 11 to 16.5 with its dot above it at 7.8, the reverse of the Warning
            // mark.
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
            p.drawPoint(QPointF(12, 7.8));
            break;
        case IconKind::Shield:
            // A shield from the top point (12, 3), with straight upper sides and curved lower
            // sides meeting at the tip (12, 21), then a tick inside it.
            path.moveTo(12, 3);
            path.lineTo(19.5, 6);
            path.lineTo(19.5, 11.5);
            path.cubicTo(19.5, 16, 16.3, 19.6, 12, 21);
            path.cubicTo(7.7, 19.6, 4.5, 16, 4.5, 11.5);
            path.lineTo(4.5, 6);
            path.closeSubpath();
            p.drawPath(path);
            p.drawPolyline(QPolygonF({{8.8, 12}, {11, 14.2}, {15.4, 9.8}}));
            break;
        case IconKind::Power:
            // Start 125° plus span 290° ends at 415°, i.e. 55°. The 70° gap is therefore centred
            // on 90°, the top, where the vertical line stands.
            p.drawArc(QRectF(4, 4.5, 16, 16), 125 * 16, 290 * 16);
            p.drawLine(QPointF(12, 3), QPointF(12, 11.5));
            break;
        case IconKind::Logout:
            // An open bracket on the left and an arrow from x 10 to 20 with its head at (20, 12).
            p.drawPolyline(QPolygonF({{10, 4}, {5, 4}, {5, 20}, {10, 20}}));
            p.drawLine(QPointF(10, 12), QPointF(20, 12));
            p.drawPolyline(QPolygonF({{16.5, 8.5}, {20, 12}, {16.5, 15.5}}));
            break;
        case IconKind::Lock:
            // A 14×10 body from y 10.5. The shackle rises from the body's top at x 8 and x 16, and
            // a short keyhole line sits inside the body.
            p.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
            path.moveTo(8, 10.5);
            path.lineTo(8, 7.5);
            path.cubicTo(8, 2.8, 16, 2.8, 16, 7.5);
            path.lineTo(16, 10.5);
            p.drawPath(path);
            p.drawLine(QPointF(12, 14.5), QPointF(12, 16.5));
            break;
        case IconKind::Business:
            // A tall block at x 3.5..12.5 and a lower block out to x 20.5, on a ground line from
            // 2.5 to 21.5. The windows are round points: three rows of two in the tall block, and
            // two in the low one.
            p.drawPolyline(QPolygonF({{3.5, 20.5}, {3.5, 4}, {12.5, 4}, {12.5, 20.5}}));
            p.drawPolyline(QPolygonF({{12.5, 9}, {20.5, 9}, {20.5, 20.5}}));
            p.drawLine(QPointF(2.5, 20.5), QPointF(21.5, 20.5));
            for (const double y : {8.0, 12.0, 16.0}) {
                p.drawPoint(QPointF(6.5, y));
                p.drawPoint(QPointF(9.5, y));
            }
            p.drawPoint(QPointF(16.5, 13));
            p.drawPoint(QPointF(16.5, 16.5));
            break;
        case IconKind::Apps:
            // Nine 3.2-unit squares, centred 6.5 units apart at 5.5, 12 and 18.5 in both
            // directions.
            for (const double x : {5.5, 12.0, 18.5})
                for (const double y : {5.5, 12.0, 18.5})
                    p.drawRoundedRect(QRectF(x - 1.6, y - 1.6, 3.2, 3.2), 0.8, 0.8);
            break;
        case IconKind::Mail:
            // An 18×13 envelope with a V-shaped flap meeting at (12, 13).
            p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
            p.drawPolyline(QPolygonF({{3.5, 6.5}, {12, 13}, {20.5, 6.5}}));
            break;
        case IconKind::Copy:
            // The front sheet sits at (8.5, 8); the polyline draws the back sheet's top and left
            // edges, with a cut corner at (4.5, 6).
            p.drawRoundedRect(QRectF(8.5, 8, 11.5, 13), 2, 2);
            p.drawPolyline(QPolygonF({{15.5, 4.5}, {15.5, 4.5}, {6, 4.5}, {4.5, 6}, {4.5, 17}}));
            break;
        case IconKind::OpenInNew:
            // A box open at the top right, a diagonal from (11, 13) to the corner (19.5, 4.5), and
            // the arrowhead's two arms along the box edges.
            p.drawPolyline(QPolygonF({{11, 4.5}, {4.5, 4.5}, {4.5, 19.5}, {19.5, 19.5}, {19.5, 13}}));
            p.drawLine(QPointF(11, 13), QPointF(19.5, 4.5));
            p.drawPolyline(QPolygonF({{14, 4.5}, {19.5, 4.5}, {19.5, 10}}));
            break;
        case IconKind::Remove:
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            break;
        case IconKind::Undo:
            // A line out from (8, 9.5), a half loop down to y 19, and a line back along the bottom
            // to x 9; the arrowhead points left at (7.5, 9.5).
            path.moveTo(8, 9.5);
            path.lineTo(15, 9.5);
            path.cubicTo(20, 9.5, 20, 19, 15, 19);
            path.lineTo(9, 19);
            p.drawPath(path);
            p.drawPolyline(QPolygonF({{11, 6}, {7.5, 9.5}, {11, 13}}));
            break;
    }
}

}  // namespace

void PaintedIcon::paint(QPainter& painter, IconKind kind, const QRectF& rect, const QColor& colour) {
    // save() and restore() leave the caller's painter as it was, including the pen and brush that
    // drawOnGrid changes.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The grid fills the largest centred square. A 48×32 rect at the origin gives side 32, a shift
    // of (8, 0) and a scale of 32/24 ≈ 1.33, so grid point (12, 12) lands at (24, 16), the rect's
    // centre.
    const double side = std::min(rect.width(), rect.height());
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    drawOnGrid(painter, kind, colour);
    painter.restore();
}

QIcon PaintedIcon::icon(IconKind kind, const QColor& colour, int size) {
    // The ratio is at least 1, and is 1 when no QGuiApplication exists. Size 24 at ratio 2 gives a
    // 48×48 pixel pixmap that still paints in 24-unit logical coordinates.
    const qreal ratio = std::max<qreal>(1.0, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A transparent fill leaves only the strokes visible.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, kind, QRectF(0, 0, size, size), colour);
    painter.end();
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    QColor faded = colour;
    // For the disabled copy, an opaque colour gets alpha 0.38, and a colour already at 0.5 gets
    // 0.19.
    faded.setAlphaF(colour.alphaF() * 0.38);
    QPixmap disabled(QSize(size, size) * ratio);
    disabled.setDevicePixelRatio(ratio);
    disabled.fill(Qt::transparent);
    QPainter p2(&disabled);
    paint(p2, kind, QRectF(0, 0, size, size), faded);
    p2.end();
    // Because both the Normal and Disabled pixmaps are given, QIcon shows this faded one for a
    // disabled widget.
    icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

}  // namespace lumaplan
