#pragma once

#include <QStackedWidget>

namespace lumaplan {

// Pages pushed on top of each other, the last one on show (a window's navigator). A page is owned by
// the stack from push() until it is popped, which deletes it. The first page stays.
class PageStack : public QStackedWidget {
    Q_OBJECT

public:
    explicit PageStack(QWidget* parent = nullptr);

    // Shows `page` on top.
    void push(QWidget* page);
    // Removes and deletes the page on top (never the first); false when there is only one.
    bool pop();
    // Removes and deletes `page` and every page above it; the first page is never removed.
    void popTo(QWidget* page);
    QWidget* top() const;
    int depth() const { return count(); }

    // The stack a widget is shown in, or nullptr.
    static PageStack* of(const QWidget* widget);

signals:
    void topChanged(QWidget* page);
};

}  // namespace lumaplan
