/*
 * Dresses the toolkit's month calendar in the active theme and draws every day cell itself.
 * restyle writes the style sheet for the navigation bar and grid, paints the arrow icons and sets
 * the header and weekday text formats; it runs at construction and again on each palette or style
 * change. paintCell relies on isPickable and textColorOf to choose the selection disc and the
 * colour of each number. m_restyling keeps restyle from re-entering itself through changeEvent.
 */
#include "ui/calendar/themed_calendar.h"

#include <QEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>
#include <algorithm>

#include "ui/calendar/calendar_colors.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

ThemedCalendar::ThemedCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setObjectName(QStringLiteral("themedCalendar"));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setFirstDayOfWeek(Qt::Sunday);
    setGridVisible(false);
    restyle();
}

void ThemedCalendar::changeEvent(QEvent* event) {
    QCalendarWidget::changeEvent(event);
    // setStyleSheet inside restyle raises a StyleChange; the flag stops that from starting another
    // restyle.
    if (!m_restyling && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        restyle();
}

void ThemedCalendar::restyle() {
    // Set before setStyleSheet so that the StyleChange it sends is ignored in changeEvent.
    m_restyling = true;
    const Theme& theme = activeTheme();
    const ColorScheme& s = theme.scheme;
    setStyleSheet(
        QStringLiteral(
            "QWidget#qt_calendar_navigationbar { background: %1; border-radius: 10px; }"
            "QWidget#qt_calendar_navigationbar QToolButton { color: %2; background: transparent; "
            "font-weight: 700; padding: 4px 8px; border-radius: 8px; }"
            "QWidget#qt_calendar_navigationbar QToolButton:hover { background: %3; }"
            "QWidget#qt_calendar_navigationbar QToolButton::menu-indicator { image: none; width: 0; }"
            "QWidget#qt_calendar_navigationbar QSpinBox { color: %2; background: %4; border: none; }"
            // No text colour here: it would also replace the palette's dimmed one for other months.
            "QCalendarWidget QAbstractItemView { background: %4; outline: none; "
            "selection-background-color: %5; selection-color: %6; }")
            .arg(ThemeStyleSheet::css(s.surfaceContainerHigh), ThemeStyleSheet::css(s.onSurface),
                 ThemeStyleSheet::css(withOpacity(s.onSurface, 0.08)), ThemeStyleSheet::css(theme.cardColor),
                 ThemeStyleSheet::css(ThemeStyleSheet::selectionFill(theme)),
                 ThemeStyleSheet::css(s.onSurface)));
    // The arrows are found by the toolkit's own object names; an arrow that is not found keeps its
    // default icon.
    for (const auto& [name, kind] : {std::pair{"qt_calendar_prevmonth", IconKind::ChevronLeft},
                                     std::pair{"qt_calendar_nextmonth", IconKind::ChevronRight}}) {
        if (auto* arrow = findChild<QToolButton*>(QString::fromLatin1(name))) {
            arrow->setIcon(PaintedIcon::icon(kind, s.onSurface, 20));
            arrow->setIconSize(QSize(20, 20));
        }
    }
    QTextCharFormat header;
    header.setForeground(s.onSurfaceVariant);
    header.setBackground(theme.cardColor);
    header.setFontWeight(QFont::Bold);
    setHeaderTextFormat(header);
    // Qt::Monday is 1 and Qt::Sunday 7, so each of the seven weekdays gets a format on the card
    // background.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        QTextCharFormat format;
        format.setBackground(theme.cardColor);
        format.setForeground(weekdayColor(Qt::DayOfWeek(day)));
        setWeekdayTextFormat(Qt::DayOfWeek(day), format);
    }
    m_restyling = false;
}

// Sundays red and Saturdays blue as in the planner's calendar, made dark (or light) enough to read.
QColor ThemedCalendar::weekdayColor(Qt::DayOfWeek day) {
    const Theme& theme = activeTheme();
    const QColor colour = day == Qt::Sunday     ? MaterialColors::redAccent
                          : day == Qt::Saturday ? MaterialColors::blueAccent
                                                : theme.scheme.onSurface;
    // Adjusted against the card colour, the background paintCell fills every cell with.
    return Contrast::legibleOn(colour, theme.cardColor);
}

bool ThemedCalendar::isPickable(const QDate& date) const {
    // Month and year are both compared, so the spill-over days of the neighbouring months shown in
    // the grid are never pickable.
    return date.month() == monthShown() && date.year() == yearShown() && date >= minimumDate() &&
           date <= maximumDate();
}

QColor ThemedCalendar::textColorOf(const QDate& date) const {
    const Theme& theme = activeTheme();
    const QColor colour = weekdayColor(Qt::DayOfWeek(date.dayOfWeek()));
    // The selected day's number sits on the disc, so its contrast is judged against the selection
    // fill laid over the card colour, the same composite paintCell draws.
    if (date == selectedDate() && isPickable(date))
        return Contrast::legibleOn(
            colour, Contrast::laidOver(ThemeStyleSheet::selectionFill(theme), theme.cardColor));
    // Below the contrast of large text: plainly not for picking.
    return isPickable(date) ? colour : withOpacity(colour, 0.3);
}

// Drawn here rather than by the toolkit, which draws a day outside the range like any other and takes
// the colour of the neighbouring months from a palette that style sheets replace.
void ThemedCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    const Theme& theme = activeTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The whole cell is filled first so no toolkit background shows around the disc.
    painter->fillRect(rect, theme.cardColor);
    if (date == selectedDate() && isPickable(date)) {
        // The disc's side is the smaller cell side less 4: a 40×32 cell gives a 28 px disc centred
        // in the cell.
        const int side = std::min(rect.width(), rect.height()) - 4;
        const QRectF disc(rect.center().x() - side / 2.0 + 0.5, rect.center().y() - side / 2.0 + 0.5, side,
                          side);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ThemeStyleSheet::selectionFill(theme));
        painter->drawEllipse(disc);
    }
    QFont font = this->font();
    // Bold follows the selected date even where no disc is drawn because the day is not pickable.
    if (date == selectedDate())
        font.setBold(true);
    painter->setFont(font);
    painter->setPen(textColorOf(date));
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    // Undoes the pen, brush, font and hint changes so the next cell starts from the painter's
    // earlier state.
    painter->restore();
}

}  // namespace lumaplan
