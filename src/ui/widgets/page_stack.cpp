/*
 * Uses a QStackedWidget as a stack: push() adds a page and shows it, pop() removes the last page
 * and schedules its deletion, and each change emits topChanged with the page now shown.
 */
#include "ui/widgets/page_stack.h"

namespace lumaplan {

PageStack::PageStack(QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("pageStack"));
}

void PageStack::push(QWidget* page) {
    addWidget(page);
    setCurrentWidget(page);
    emit topChanged(page);
}

bool PageStack::pop() {
    if (count() <= 1)
        return false;
    QWidget* page = widget(count() - 1);
    removeWidget(page);
    page->deleteLater();
    setCurrentIndex(count() - 1);
    emit topChanged(currentWidget());
    return true;
}

void PageStack::popTo(QWidget* page) {
    const int index = indexOf(page);
    // Index 0 (the first page) and -1 (not in the stack) do nothing. Otherwise the pages from
    // index upward are popped one by one, and each pop emits topChanged.
    if (index < 1)
        return;
    while (count() > index)
        pop();
}

QWidget* PageStack::top() const {
    return count() > 0 ? widget(count() - 1) : nullptr;
}

PageStack* PageStack::of(const QWidget* widget) {
    // The walk starts at the widget's parent, so a PageStack passed in finds the stack around it,
    // not itself.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* stack = qobject_cast<PageStack*>(w))
            return stack;
    return nullptr;
}

}  // namespace lumaplan
