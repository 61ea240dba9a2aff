/*
 * Exposes MonthGrid to assistive technology as a table whose first 42 children are day cells and
 * whose later children are the grid's own child widgets, such as the edit button, shifted by 42.
 * Cell interfaces are made lazily in child() and registered with QAccessible, so the accessibility
 * cache owns them; the table deletes them by id when it goes away. Each cell keeps only a guarded
 * pointer to the grid and its index, so names, states and rectangles are always read from the
 * grid's current days, selection and focus. Names and descriptions come from the static cellName
 * and cellDescription.
 */
#include "ui/calendar/month_grid_accessible.h"

#include <QLocale>
#include <QPointer>
#include <QWindow>

#include "ui/calendar/month_grid.h"

namespace lumaplan {

namespace {

// One day of the grid. It holds no copy of the day: every answer reads the grid as it is now.
class DayCellAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    DayCellAccessible(MonthGrid* grid, int index) : m_grid(grid), m_index(index) {}

    // A cell is valid only while its grid exists: QPointer turns null when the grid is destroyed,
    // and every method below checks it before touching the grid.
    bool isValid() const override { return !m_grid.isNull(); }
    // A cell has no QObject of its own; it stands for a painted area of the grid.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (!m_grid)
            return {};
        if (kind == QAccessible::Name)
            return MonthGridAccessible::cellName(*m_grid, m_index);
        if (kind == QAccessible::Description)
            return MonthGridAccessible::cellDescription(*m_grid, m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    // cellRect is in the grid's coordinates; the top-left corner is mapped to the screen because
    // accessibility rectangles are global, and the size carries over unchanged.
    QRect rect() const override {
        if (!m_grid)
            return {};
        const QRect cell = m_grid->cellRect(m_index);
        return {m_grid->mapToGlobal(cell.topLeft()), cell.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!m_grid) {
            state.invalid = true;
            return state;
        }
        const MonthGrid::Day& day = m_grid->days()[m_index];
        state.invisible = !m_grid->isVisible();
        // Days of the neighbouring months report disabled and are never focusable, selectable or
        // selected, matching the grid's refusal of pointer actions on them.
        if (!day.inMonth) {
            state.disabled = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        const bool selected = day.date == m_grid->selectedDay();
        state.selected = selected;
        // Only the selected day can be focused, and only while the grid itself holds the keyboard
        // focus.
        state.focused = selected && m_grid->hasFocus();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        if (!m_grid || !m_grid->days()[m_index].inMonth)
            return {};
        return {pressAction()};
    }
    // Pressing picks the day just as a click would, through dayClicked; the action is ignored for
    // days outside the month and once the grid is gone.
    void doAction(const QString& name) override {
        if (name == pressAction() && m_grid && m_grid->days()[m_index].inMonth)
            emit m_grid->dayClicked(m_grid->days()[m_index].date);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<MonthGrid> m_grid;
    int m_index;
};

}  // namespace

MonthGridAccessible::MonthGridAccessible(MonthGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

// Ids still zero belong to cells that were never requested; the others are removed from the
// accessibility cache here.
MonthGridAccessible::~MonthGridAccessible() {
    for (QAccessible::Id id : m_cells)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* MonthGridAccessible::factory(const QString& className, QObject* object) {
    // Both the class name and isWidgetType are checked, so the static_cast below is only applied
    // to a widget of exactly this class.
    if (className == QLatin1String(MonthGrid::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new MonthGridAccessible(static_cast<MonthGrid*>(object));
    return nullptr;
}

MonthGrid* MonthGridAccessible::grid() const {
    return static_cast<MonthGrid*>(widget());
}

QString MonthGridAccessible::text(QAccessible::Text kind) const {
    // Only when no accessible name was set on the grid; otherwise, and for every other kind of
    // text, the widget's own answer is used.
    if (kind == QAccessible::Name && grid()->accessibleName().isEmpty()) {
        // The month the grid shows: the month of its middle week.
        const QDate shown = grid()->days()[21].date;
        // Index 21 is the first cell of the fourth of six rows; when its date is invalid the name
        // is empty. "MMMM yyyy" gives the locale's full month name and the four-digit year.
        return shown.isValid() ? grid()->locale().toString(shown, QStringLiteral("MMMM yyyy")) : QString();
    }
    return QAccessibleWidget::text(kind);
}

int MonthGridAccessible::childCount() const {
    // The edit button of the selected day comes after the days.
    return 42 + QAccessibleWidget::childCount();
}

QAccessibleInterface* MonthGridAccessible::child(int index) const {
    if (index < 0)
        return nullptr;
    // Indexes from 42 up are the ordinary widget children, renumbered from zero.
    if (index >= 42)
        return QAccessibleWidget::child(index - 42);
    // A cell is created and registered on its first request; later requests return the same
    // interface from the cache by its id.
    if (!m_cells[index])
        m_cells[index] = QAccessible::registerAccessibleInterface(new DayCellAccessible(grid(), index));
    return QAccessible::accessibleInterface(m_cells[index]);
}

int MonthGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Only cells already created are compared, since a cell never requested cannot be the one
    // asked about.
    for (int i = 0; i < 42; ++i)
        if (m_cells[i] && QAccessible::accessibleInterface(m_cells[i]) == child)
            return i;
    const int other = QAccessibleWidget::indexOfChild(child);
    return other < 0 ? -1 : 42 + other;
}

QAccessibleInterface* MonthGridAccessible::childAt(int x, int y) const {
    const QPoint local = grid()->mapFromGlobal(QPoint(x, y));
    // Child widgets are tried first, so a point on the edit button yields the button rather than
    // the day cell beneath it.
    if (QAccessibleInterface* button = QAccessibleWidget::childAt(x, y))
        return button;
    const int index = grid()->cellAt(local);
    return index >= 0 ? child(index) : nullptr;
}

QAccessibleInterface* MonthGridAccessible::focusChild() const {
    const int index = grid()->selectedIndex();
    return index >= 0 && grid()->hasFocus() ? child(index) : nullptr;
}

// The parts are joined with ", ": the long date, then "today", the lunar label, the holiday name,
// "events: N" and "memos: N", each only when it applies. An invalid date gives an empty name.
QString MonthGridAccessible::cellName(const MonthGrid& grid, int index) {
    const MonthGrid::Day& day = grid.days()[index];
    if (!day.date.isValid())
        return {};
    QStringList parts{grid.locale().toString(day.date, QLocale::LongFormat)};
    if (day.date == grid.today())
        parts << tr("today");
    if (day.lunar) {
        // As drawn, without the brackets and the full moon's picture: "음 2.15".
        QString lunar = *day.lunar;
        lunar.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QStringLiteral("🌕"));
        parts << lunar.trimmed();
    }
    if (day.holidayName)
        parts << QString::fromStdString(*day.holidayName);
    if (!day.events.empty())
        parts << tr("events: %1").arg(day.events.size());
    if (!day.memos.empty())
        parts << tr("memos: %1").arg(day.memos.size());
    return parts.join(QStringLiteral(", "));
}

// Event titles first, then memo texts, one per line; an empty string when the day has neither.
QString MonthGridAccessible::cellDescription(const MonthGrid& grid, int index) {
    const MonthGrid::Day& day = grid.days()[index];
    QStringList lines;
    for (const RecurringEvent& event : day.events)
        lines << QString::fromStdString(event.title);
    for (const CalendarMemo& memo : day.memos)
        lines << QString::fromStdString(memo.text);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace lumaplan
