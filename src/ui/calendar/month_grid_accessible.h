#pragma once

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <array>

namespace lumaplan {

class MonthGrid;

// What assistive technology sees of the month grid: a table of the six weeks' 42 days, one cell per
// day, named by its date and what the cell shows (today, the holiday, how many events and memos), with
// the events' and memos' texts as its description. The selected day is the selected cell and, while the
// grid has the keyboard, the focused one; days of the neighbouring months are unavailable, as they are
// to the pointer. Pressing a cell picks its day. Lives on the UI thread, like the grid.
class MonthGridAccessible final : public QAccessibleWidget {
    Q_DECLARE_TR_FUNCTIONS(MonthGridAccessible)

public:
    explicit MonthGridAccessible(MonthGrid* grid);
    ~MonthGridAccessible() override;

    // Installed once by the grid: answers for MonthGrid objects only.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The name and the description of one day's cell (index 0–41).
    static QString cellName(const MonthGrid& grid, int index);
    static QString cellDescription(const MonthGrid& grid, int index);

private:
    MonthGrid* grid() const;

    // The cells, made on first use; the accessibility cache owns them, this table deletes them.
    mutable std::array<QAccessible::Id, 42> m_cells{};
};

}  // namespace lumaplan
