#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

namespace lumaplan {

// The program's line icons, drawn with the painter so that they take any theme colour at any size
// and need no icon font.
enum class IconKind {
    Account,
    Layers,
    ChevronLeft,
    ChevronRight,
    Home,
    ArrowUp,
    ArrowDown,
    Sort,
    Wrench,
    DragHandle,
    Checklist,
    Notes,
    Edit,
    Delete,
    Clock,
    Close,
    Check,
    Add,
    Book,
    Warning,
    WrapText,
    Group,
    Renew,
    Star,
    Tune,
    Help,
    Undo,
    Link,
    LinkOff,
    Phone,
    Palette,
    TextFields,
    Language,
    Info,
    Shield,
    Power,
    Logout,
    Lock,
    Business,
    Apps,
    Mail,
    Copy,
    OpenInNew,
    Remove,
    Drop,
    Mouse,
};

class PaintedIcon {
public:
    // Draws the icon into rect (a square works best) with strokes of the colour.
    static void paint(QPainter& painter, IconKind kind, const QRectF& rect, const QColor& colour);
    // An icon of the given logical size, sharp at the screens' device pixel ratio.
    static QIcon icon(IconKind kind, const QColor& colour, int size = 20);
};

}  // namespace lumaplan
