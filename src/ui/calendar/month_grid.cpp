/*
 * Paints a six-week month as a 7×6 grid of day cells under a weekday row, and turns key, mouse,
 * wheel and focus input into signals; its owner does the navigation and selection. setDays
 * supplies the 42 days together with the selected and today dates. Painting goes through paintGrid
 * and paintCell into a pixmap cache, keyed by size, device pixel ratio and a theme/font string.
 * Each state change that alters the look drops that cache, and the selection animation bypasses
 * it. paintCell also records, per cell, how far down content was drawn and how many items were
 * left out. A floating edit button sits at the top right of the selected in-month day.
 */
#include "ui/calendar/month_grid.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/calendar/calendar_colors.h"
#include "ui/calendar/calendar_day_content.h"
#include "ui/calendar/calendar_text_colors.h"
#include "ui/calendar/memo_text.h"
#include "ui/calendar/month_grid_accessible.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme_fonts.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

namespace {

constexpr int kCellPadding = 4;
// The height of a line of content and of the top row, at a text scale of 1; both grow with the text.
constexpr int kLineHeight = 15;
constexpr int kTopRowHeight = 20;

QFont sizedFont(const QFont& base, double pixels, int weight = QFont::Normal) {
    return ThemeFonts::sized(base, pixels, weight);
}

// For example, a text scale of 1.2 gives 18 pixels per content line.
double lineHeight() {
    return kLineHeight * ThemeFonts::scale();
}

}  // namespace

MonthGrid::MonthGrid(QWidget* parent) : QWidget(parent) {
    // A function-local static is initialised only once, so the accessibility factory is installed
    // on the first grid built and never again.
    static const bool accessibleDays = (QAccessible::installFactory(&MonthGridAccessible::factory), true);
    Q_UNUSED(accessibleDays);
    setObjectName(QStringLiteral("monthGrid"));
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_edit = new QToolButton(this);
    m_edit->setObjectName(QStringLiteral("calendarEditButton"));
    ThemedIcon::set(m_edit, IconKind::Edit, IconRole::Primary, 16);
    m_edit->setFixedSize(22, 22);
    m_edit->setToolTip(tr("Edit memos"));
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->hide();
    // The button reports whichever date is selected at the moment it is clicked.
    connect(m_edit, &QToolButton::clicked, this, [this] { emit editClicked(m_selected); });
    m_appear.setStartValue(0.0);
    m_appear.setEndValue(1.0);
    m_appear.setDuration(250);
    connect(&m_appear, &QVariantAnimation::finished, this, [this] { update(); });
    // Each animation frame repaints only the selected cell, if that cell is on the grid.
    connect(&m_appear, &QVariantAnimation::valueChanged, this, [this] {
        const int index = indexOf(m_selected);
        if (index >= 0)
            update(cellRect(index));
    });
}

QSize MonthGrid::sizeHint() const {
    // Preferred size: 100 pixels per column and 110 per week row, below the weekday row.
    return {7 * 100, kWeekdayRowHeight + 6 * 110};
}

QSize MonthGrid::minimumSizeHint() const {
    return {7 * 40, kWeekdayRowHeight + 6 * kMinRowHeight};
}

void MonthGrid::setDays(std::array<Day, 42> days, const QDate& selected, const QDate& today) {
    // Compares the new selection with the old one before overwriting it. Focus is announced only
    // when the selection actually moved, not on every content refresh.
    const bool moved = selected != m_selected;
    m_days = std::move(days);
    m_selected = selected;
    m_today = today;
    m_cache = QPixmap();
    placeEditButton();
    update();
    if (moved)
        announceFocusedDay();
}

void MonthGrid::announceFocusedDay() {
    const int index = indexOf(m_selected);
    // Announces only when the grid has focus, the selected day is among the 42, and an
    // accessibility client is active. The child index is the cell index 0 to 41.
    if (!hasFocus() || index < 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

void MonthGrid::setMemoWrap(bool wrap) {
    m_wrap = wrap;
    m_cache = QPixmap();
    update();
}

void MonthGrid::playSelectionEffect() {
    // Stopping first restarts the animation from 0 even if it is already running.
    m_appear.stop();
    m_appear.start();
}

int MonthGrid::rowHeight() const {
    // Rows are clamped between kMinRowHeight and kMaxRowHeight. In a short widget the lower rows
    // can therefore extend past its bottom, and in a tall one the grid leaves space below.
    return std::clamp((height() - kWeekdayRowHeight) / 6, kMinRowHeight, kMaxRowHeight);
}

QRect MonthGrid::cellRect(int index) const {
    const int row = index / 7;
    const int column = index % 7;
    // Column edges use integer division of multiples of the width, so columns tile without gaps
    // and differ by at most a pixel. For example, width 703 gives edges 0, 100, 200, … 602, 703.
    const int left = column * width() / 7;
    const int right = (column + 1) * width() / 7;
    const int top = kWeekdayRowHeight + row * rowHeight();
    return {left, top, right - left, rowHeight()};
}

int MonthGrid::cellAt(const QPoint& point) const {
    if (point.y() < kWeekdayRowHeight || point.x() < 0 || point.x() >= width())
        return -1;
    const int row = (point.y() - kWeekdayRowHeight) / rowHeight();
    // Points below the six rows (possible when rows are clamped short) hit no cell.
    if (row >= 6)
        return -1;
    // max(1, width) avoids dividing by zero in a widget of zero width.
    const int column = std::clamp(point.x() * 7 / std::max(1, width()), 0, 6);
    return row * 7 + column;
}

int MonthGrid::linesPerCell() const {
    // The height is divided by the text scale so linesFor works in unscaled pixels, like paintCell
    // does.
    return CalendarDayContent::linesFor(int((rowHeight() - 2 * kCellPadding) / ThemeFonts::scale()));
}

int MonthGrid::indexOf(const QDate& date) const {
    for (int i = 0; i < 42; ++i)
        if (m_days[i].date == date)
            return i;
    return -1;
}

void MonthGrid::placeEditButton() {
    const int index = indexOf(m_selected);
    // Hidden when the selected date is not among the shown days or belongs to an adjacent month.
    if (index < 0 || !m_days[index].inMonth) {
        m_edit->hide();
        return;
    }
    const QRect cell = cellRect(index);
    // QRect::right is inclusive, hence the +1. The button ends 4 pixels inside the cell's right
    // edge and starts 4 below its top.
    m_edit->move(cell.right() - 4 - m_edit->width() + 1, cell.top() + 4);
    m_edit->show();
    m_edit->raise();
}

void MonthGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeEditButton();
}

void MonthGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // While the selected day appears, its cell changes every frame: paint directly.
    if (m_appear.state() == QAbstractAnimation::Running) {
        paintGrid(painter, event->rect());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QString key = themeKey();
    // Rebuilds the cache when it is missing, the size or device pixel ratio changed, or the theme
    // key differs. Otherwise only the exposed rectangle is copied from the pixmap.
    if (m_cache.isNull() || m_cache.size() != size() * ratio || m_cache.devicePixelRatio() != ratio ||
        m_cacheKey != key) {
        m_cache = QPixmap(size() * ratio);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::transparent);
        QPainter cachePainter(&m_cache);
        paintGrid(cachePainter, rect());
        m_cacheKey = key;
    }
    // The source rectangle is in device pixels. For example, ratio 2 and an exposed (10,20) 30×40
    // copies from (20,40) 60×80.
    painter.drawPixmap(
        event->rect(), m_cache,
        QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
}

QString MonthGrid::themeKey() const {
    const ColorScheme& scheme = activeTheme().scheme;
    // Combines the dark flag, three scheme colours and the font description. A theme switch that
    // changes any of them rebuilds the cache on the next paint, even without a change event.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(scheme.dark)
        .arg(scheme.surface.rgba())
        .arg(scheme.onSurface.rgba())
        .arg(scheme.primary.rgba())
        .arg(font().toString());
}

void MonthGrid::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::LanguageChange:
            m_edit->setToolTip(tr("Edit memos"));
            // A language change retranslates the tooltip, then also drops the cache, like the
            // other look-changing events.
            [[fallthrough]];
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::LocaleChange:
            m_cache = QPixmap();
            update();
            break;
        default:
            break;
    }
    QWidget::changeEvent(event);
}

void MonthGrid::paintGrid(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Theme& theme = activeTheme();
    // Colours are refreshed on every full grid paint, and paintCell reads m_colours, so this runs
    // before any cell is painted.
    m_colours = CalendarTextColors::forTheme(theme);

    // Day-of-week row: narrow names, Sunday red, Saturday blue.
    const QLocale locale;
    const QFont weekdayFont = sizedFont(font(), 14, QFont::Bold);
    painter.setFont(weekdayFont);
    for (int column = 0; column < 7; ++column) {
        // Column 0 is Sunday, so it maps to Qt's 7, while columns 1 to 6 already match Monday 1 to
        // Saturday 6.
        const int weekday = column == 0 ? 7 : column;  // Qt: Monday 1 … Sunday 7
        const QRect rect(column * width() / 7, 0, (column + 1) * width() / 7 - column * width() / 7,
                         kWeekdayRowHeight);
        if (!area.intersects(rect))
            continue;
        painter.setPen(column == 0 ? m_colours.sunday : column == 6 ? m_colours.saturday : m_colours.weekday);
        painter.drawText(rect, Qt::AlignCenter, locale.dayName(weekday, QLocale::NarrowFormat));
    }
    for (int i = 0; i < 42; ++i) {
        const QRect rect = cellRect(i);
        if (area.intersects(rect))
            paintCell(painter, i, rect);
    }
}

void MonthGrid::paintCell(QPainter& painter, int index, const QRect& rect) {
    const Day& day = m_days[index];
    // A cell with an invalid date is left unpainted.
    if (!day.date.isValid())
        return;
    const Theme& theme = activeTheme();
    const ColorScheme& scheme = theme.scheme;
    const bool dark = theme.isDark();
    const bool sunday = day.date.dayOfWeek() == 7;
    const bool saturday = day.date.dayOfWeek() == 6;
    const bool holiday = day.holidayName.has_value();
    const bool selected = day.date == m_selected;
    const bool today = day.date == m_today;

    painter.save();
    painter.setClipRect(rect);
    // Days of adjacent months are drawn at 40% opacity, which applies to everything painted in the
    // cell.
    if (!day.inMonth)
        painter.setOpacity(0.4);

    // Background priority: adjacent month, selected, today, holiday or Sunday, Saturday. Otherwise
    // the colour stays invalid and no fill is drawn.
    QColor background;
    if (!day.inMonth)
        background =
            dark ? withOpacity(MaterialColors::blueGrey, 0.10) : withOpacity(QColor(0xE4, 0xE9, 0xF4), 0.30);
    else if (selected)
        background = CalendarTextColors::selectedFill(theme);
    else if (today)
        background = CalendarTextColors::todayFill(theme);
    else if (holiday || sunday)
        background = CalendarTextColors::sundayFill();
    else if (saturday)
        background = CalendarTextColors::saturdayFill();

    // The selected day scales and fades in each time the grid is built.
    const bool appearing = selected && day.inMonth && m_appear.state() == QAbstractAnimation::Running;
    if (appearing) {
        // Cubic ease-out scales the cell from 0.85 to 1.0 while opacity reaches full at t = 0.6,
        // 150 ms into the 250 ms run. At t = 0.5: eased 0.875, scale 0.981, opacity 0.833.
        const double t = m_appear.currentValue().toDouble();
        const double eased = 1 - std::pow(1 - t, 3);
        const double scale = 0.85 + 0.15 * eased;
        painter.setOpacity(painter.opacity() * std::min(1.0, t * 250.0 / 150.0));
        const QPointF centre = QRectF(rect).center();
        // Translate, scale, translate back: the cell grows around its own centre.
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
    }
    if (background.isValid())
        painter.fillRect(rect, background);
    painter.setPen(QPen(scheme.outline, 0.5));
    painter.setBrush(Qt::NoBrush);
    // A half-pixel border, inset a quarter pixel so the antialiased line stays inside the clip.
    painter.drawRect(QRectF(rect).adjusted(0.25, 0.25, -0.25, -0.25));
    // The focus ring is drawn only while the grid has keyboard focus. Its colour is adjusted to
    // stay legible on the card colour.
    if (selected && day.inMonth && hasFocus()) {
        painter.setPen(QPen(Contrast::legibleOn(scheme.primary, theme.cardColor, Contrast::kLargeText), 2.0));
        painter.drawRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5));
    }

    const QRectF inner = QRectF(rect).adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding);
    // The line budget comes from the inner height in unscaled pixels.
    const int lines = CalendarDayContent::linesFor(int(inner.height() / ThemeFonts::scale()));
    const int items = int(day.events.size() + day.memos.size()) + (day.holidayName ? 1 : 0);
    // Room kept at the top right for the count of what does not fit.
    const double moreRoom = items > lines || m_wrap
                                ? QFontMetricsF(sizedFont(font(), 11, QFont::Bold)).horizontalAdvance("+99")
                                : 0;
    // Top row: day number and lunar date.
    QColor dayColour;
    if (!day.inMonth)
        dayColour = dark ? MaterialColors::grey600 : MaterialColors::grey400;
    else if (holiday || sunday)
        dayColour = m_colours.sunday;
    else if (saturday)
        dayColour = m_colours.saturday;
    else
        dayColour = m_colours.weekday;
    const QFont numberFont = sizedFont(font(), 14, QFont::Bold);
    painter.setFont(numberFont);
    painter.setPen(dayColour);
    const QString number = QString::number(day.date.day());
    const QFontMetricsF numberMetrics(numberFont);
    // One baseline is shared by the day number, the lunar text and the "+N" count.
    const double baseline = inner.top() + numberMetrics.ascent();
    painter.drawText(QPointF(inner.left() + 2, baseline), number);
    // Today keeps a ring in every theme, also while another day is selected.
    if (today && day.inMonth) {
        const QRectF box(inner.left() + 2, inner.top(), numberMetrics.horizontalAdvance(number),
                         numberMetrics.height());
        // The ring is a circle 6 pixels wider than the larger side of the number's box, centred on
        // the number.
        const double side = std::max(box.width(), box.height()) + 6;
        painter.setPen(QPen(Contrast::legibleOn(scheme.primary, theme.cardColor, Contrast::kLargeText), 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side));
    }
    if (day.lunar) {
        const QFont lunarFont = sizedFont(font(), 10);
        painter.setFont(lunarFont);
        painter.setPen(m_colours.lunar);
        // Past today's ring.
        const double x =
            inner.left() + 2 + numberMetrics.horizontalAdvance(number) + (today && day.inMonth ? 8 : 4);
        // Leaves 26 pixels for the edit button on the selected in-month day, plus the count room.
        // With 8 pixels or less, the lunar text is skipped.
        const double room = inner.right() - x - (selected && day.inMonth ? 26 : 0) - moreRoom;
        if (room > 8) {
            const QString lunar = QFontMetricsF(lunarFont).elidedText(*day.lunar, Qt::ElideRight, room);
            painter.drawText(QPointF(x, baseline), lunar);
        }
    }

    const CalendarDayContent::Lines content =
        CalendarDayContent::budget(lines, day.holidayName, day.events, day.memos);
    double y = inner.top() + (kTopRowHeight + 4) * ThemeFonts::scale();
    const QRectF textArea(inner.left() + 2, 0, inner.width() - 2, 0);
    // Starts at the inner top and is raised to the lowest pixel of each item drawn.
    m_contentBottom[index] = inner.top();
    int eventsDrawn = 0;
    if (content.holiday) {
        const QFont holidayFont = sizedFont(font(), 12, QFont::Bold);
        painter.setFont(holidayFont);
        painter.setPen(content.customHoliday ? m_colours.customHoliday : m_colours.holiday);
        const QFontMetricsF metrics(holidayFont);
        painter.drawText(QPointF(textArea.left(), y + metrics.ascent()),
                         metrics.elidedText(*content.holiday, Qt::ElideRight, textArea.width()));
        m_contentBottom[index] = std::max(m_contentBottom[index], y + metrics.height());
        y += lineHeight();
    }
    if (!content.events.empty()) {
        const QFont eventFont = sizedFont(font(), 12, QFont::DemiBold);
        const QFontMetricsF metrics(eventFont);
        painter.setFont(eventFont);
        for (const RecurringEvent& event : content.events) {
            // Events also stop when the next one would cross the inner bottom, even if the budget
            // allowed it.
            if (y + metrics.height() > inner.bottom())
                break;
            ++eventsDrawn;
            m_contentBottom[index] = std::max(m_contentBottom[index], y + metrics.height());
            painter.setPen(m_colours.event(event));
            painter.drawText(
                QPointF(textArea.left(), y + metrics.ascent()),
                metrics.elidedText(QString::fromStdString(event.title), Qt::ElideRight, textArea.width()));
            y += lineHeight();
        }
    }
    const QFont memoFont = sizedFont(font(), 11.5);
    const QFontMetricsF memoMetrics(memoFont);
    int memosDrawn = 0;
    for (const CalendarMemo& memo : content.memos) {
        // Whole lines only: a memo whose first line would be cut is not begun.
        const int room = std::max(1, int((inner.bottom() - y) / memoMetrics.height()));
        if (y + memoMetrics.height() > inner.bottom())
            break;
        const QRectF area(textArea.left() + 12, y, textArea.width() - 12, inner.bottom() - y);
        const MemoText text(QString::fromStdString(memo.text), memoFont, area, std::min(m_wrap ? 4 : 2, room),
                            m_wrap);
        text.draw(painter, m_colours.memo);
        const double used = text.height();
        // A height of 0 means not even one memo line fit. This memo is then not counted as drawn,
        // and later ones are skipped.
        if (used <= 0)
            break;
        painter.setPen(Qt::NoPen);
        painter.setBrush(memoColor(QString::fromStdString(memo.color)));
        // An 8-pixel colour dot, vertically centred on the memo's first line.
        painter.drawEllipse(QRectF(textArea.left(), y + (memoMetrics.height() - 8) / 2, 8, 8));
        painter.setBrush(Qt::NoBrush);
        m_contentBottom[index] = std::max(m_contentBottom[index], y + used);
        // Advances at least one content line, or the memo's height plus a 1-pixel gap.
        y += std::max<double>(lineHeight(), used + 1);
        ++memosDrawn;
    }

    // What did not fit is counted at the top right, so that nothing is hidden without a sign.
    const int hidden = int(day.events.size()) - eventsDrawn + int(day.memos.size()) - memosDrawn +
                       (day.holidayName && !content.holiday ? 1 : 0);
    m_hidden[index] = hidden;
    if (hidden > 0) {
        const QFont moreFont = sizedFont(font(), 11, QFont::Bold);
        painter.setFont(moreFont);
        painter.setPen(day.inMonth ? m_colours.more : MaterialColors::grey);
        const QString more = QStringLiteral("+%1").arg(hidden);
        // Right-aligned to the inner edge, left of the edit button on the selected in-month day.
        const double right = inner.right() - (selected && day.inMonth ? 26 : 0);
        const double width = QFontMetricsF(moreFont).horizontalAdvance(more);
        painter.drawText(QPointF(right - width, baseline), more);
    }
    painter.restore();
}

// Arrows move by a day or a week, Page Up/Down by a month, Home goes to today, Return/Enter opens.
// Other keys go to QWidget and are not accepted here.
void MonthGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
            emit moveRequested(-1);
            break;
        case Qt::Key_Right:
            emit moveRequested(1);
            break;
        case Qt::Key_Up:
            emit moveRequested(-7);
            break;
        case Qt::Key_Down:
            emit moveRequested(7);
            break;
        case Qt::Key_PageUp:
            emit monthStepRequested(-1);
            break;
        case Qt::Key_PageDown:
            emit monthStepRequested(1);
            break;
        case Qt::Key_Home:
            emit todayRequested();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit openRequested();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

// The selected day shows a focus ring while the grid has the keyboard.
void MonthGrid::focusInEvent(QFocusEvent* event) {
    m_cache = QPixmap();
    update();
    QWidget::focusInEvent(event);
    announceFocusedDay();
}

void MonthGrid::focusOutEvent(QFocusEvent* event) {
    // The focus ring is baked into the cached pixmap, so the cache must be dropped for the ring to
    // disappear.
    m_cache = QPixmap();
    update();
    QWidget::focusOutEvent(event);
}

void MonthGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // pointerDown is sent for every button, before any click or swipe handling.
    emit pointerDown(position);
    // Only a left press is remembered, as the start of a click or a swipe.
    if (event->button() == Qt::LeftButton)
        m_pressAt = position;
    if (event->button() == Qt::RightButton) {
        const int index = cellAt(position);
        if (index >= 0 && m_days[index].inMonth)
            emit dayRightClicked(m_days[index].date);
    }
    event->accept();
}

void MonthGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like the first; the calendar tells the two apart.
    mousePressEvent(event);
}

void MonthGrid::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a remembered left press is not handled.
    if (event->button() != Qt::LeftButton || !m_pressAt)
        return;
    const QPoint from = *m_pressAt;
    m_pressAt.reset();
    const QPoint to = event->position().toPoint();
    const int dx = to.x() - from.x();
    // A swipe is at least kSwipeDistance horizontally and more horizontal than vertical. Dragging
    // leftwards (dx < 0) steps forward (+1).
    if (std::abs(dx) >= kSwipeDistance && std::abs(dx) > std::abs(to.y() - from.y())) {
        emit swiped(dx < 0 ? 1 : -1);
        return;
    }
    const int index = cellAt(from);
    // A click needs press and release in the same in-month cell. A short drag across cells
    // produces neither a click nor a swipe.
    if (index >= 0 && index == cellAt(to) && m_days[index].inMonth)
        emit dayClicked(m_days[index].date);
    event->accept();
}

void MonthGrid::wheelEvent(QWheelEvent* event) {
    // A touchpad's horizontal swipe arrives as horizontal scrolling; vertical scrolling goes on to the
    // scroll area.
    const QPoint delta = !event->pixelDelta().isNull() ? event->pixelDelta() : event->angleDelta() / 2;
    if (std::abs(delta.x()) <= std::abs(delta.y())) {
        // Mostly vertical scrolling is ignored so it propagates to the parent.
        event->ignore();
        return;
    }
    // One month per touchpad gesture; a tilting mouse wheel (no phases) may go on.
    if (event->phase() == Qt::ScrollBegin) {
        m_wheelX = 0;
        m_wheelDone = false;
    }
    // After one step within a phased gesture, its remaining events are swallowed until the next
    // ScrollBegin.
    if (m_wheelDone && event->phase() != Qt::NoScrollPhase) {
        event->accept();
        return;
    }
    // A change of direction restarts the accumulation from zero.
    if ((m_wheelX > 0) != (delta.x() > 0))
        m_wheelX = 0;
    m_wheelX += delta.x();
    // Needs twice the swipe distance. A negative total steps forward (+1), and the total then
    // resets.
    if (std::abs(m_wheelX) >= 2 * kSwipeDistance) {
        emit swiped(m_wheelX < 0 ? 1 : -1);
        m_wheelX = 0;
        // Events with no phase (a tilting mouse wheel) never set m_wheelDone, so continued tilting
        // can step several months.
        m_wheelDone = event->phase() != Qt::NoScrollPhase;
    }
    event->accept();
}

}  // namespace lumaplan
