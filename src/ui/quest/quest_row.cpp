/*
 * Paints one quest as a fixed-height row: a bold title and a smaller progress line on the left,
 * and a 26-pixel mark on the right whose look follows Mark. The quest, its progress, the mark and
 * tappability are copied in at construction and nothing here changes them, so a new state needs a
 * new row. Only a left-button release near an Open mark on a tappable row emits tapped, carrying
 * the quest id. Tappability also sets the pointing cursor and decides whether an open circle is
 * dimmed.
 */
#include "ui/quest/quest_row.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/calendar/calendar_colors.h"
#include "ui/quest/quest_texts.h"
#include "ui/theme/theme_fonts.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

QuestRow::QuestRow(const WeeklyQuest& quest, const WeeklyQuestProgress& progress, Mark mark, bool tappable,
                   int height, QWidget* parent)
    : QWidget(parent), m_quest(quest), m_progress(progress), m_mark(mark), m_tappable(tappable) {
    setObjectName(QStringLiteral("questRow"));
    setFixedHeight(height);
    setToolTip(QString::fromStdString(quest.title));
    if (m_tappable && m_mark == Mark::Open)
        setCursor(Qt::PointingHandCursor);
}

QRectF QuestRow::markRect() const {
    const double size = 26;
    // The mark sits 12 px from the right edge and is centred vertically; a 300x60 row puts it at x
    // 262, y 17.
    return {width() - size - 12, (height() - size) / 2, size, size};
}

void QuestRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& scheme = activeTheme().scheme;
    const QRectF mark = markRect();
    // Both text lines are elided so they end 24 px left of the mark.
    const double textWidth = mark.left() - 24;

    QFont title = font();
    title.setBold(true);
    title.setPixelSize(ThemeFonts::px(15));
    title.setStrikeOut(m_mark == Mark::Complete);
    painter.setFont(title);
    painter.setPen(scheme.onSurface);
    const QFontMetricsF titleMetrics(title);
    // The title baseline sits just above the row's middle and the progress line's baseline below
    // it, both scaled through ThemeFonts::px.
    painter.drawText(
        QPointF(12, height() / 2.0 - ThemeFonts::px(4)),
        titleMetrics.elidedText(QString::fromStdString(m_quest.title), Qt::ElideRight, textWidth));
    QFont small = font();
    small.setPixelSize(ThemeFonts::px(12));
    painter.setFont(small);
    painter.setPen(scheme.onSurfaceVariant);
    painter.drawText(
        QPointF(12, height() / 2.0 + ThemeFonts::px(14)),
        QFontMetricsF(small).elidedText(QuestTexts::progressLine(m_progress), Qt::ElideRight, textWidth));

    // Only an inert open circle is dimmed, to 35%. The text above was already drawn at full
    // opacity.
    if (!m_tappable && m_mark == Mark::Open)
        painter.setOpacity(0.35);
    switch (m_mark) {
        case Mark::Complete:
            painter.setPen(Qt::NoPen);
            painter.setBrush(MaterialColors::green);
            painter.drawEllipse(mark);
            painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            break;
        case Mark::DoneToday:
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(MaterialColors::green, 2));
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
            painter.setPen(QPen(MaterialColors::green, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            break;
        case Mark::Open:
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(scheme.outline, 2));
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
            // Open returns here, so only Complete and DoneToday reach the check stroke below,
            // which is drawn with the pen each of those cases set.
            return;
    }
    const QPointF c = mark.center();
    const QPointF check[] = {c + QPointF(-6, 0), c + QPointF(-2, 4.5), c + QPointF(6.5, -4.5)};
    painter.drawPolyline(check, 3);
}

void QuestRow::mouseReleaseEvent(QMouseEvent* event) {
    // The hit area is the mark grown by 8 px on each side (42x42), and it reacts only on release,
    // so a press that drags off the mark does nothing.
    if (event->button() == Qt::LeftButton && m_tappable && m_mark == Mark::Open &&
        markRect().adjusted(-8, -8, 8, 8).contains(event->position()))
        emit tapped(QString::fromStdString(m_quest.id));
}

}  // namespace lumaplan
