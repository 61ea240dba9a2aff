/*
 * A placeholder main window whose body is a centred title label, and which flushes pending saves
 * on close.
 */
#include "ui/app/main_window.h"

#include <QCloseEvent>
#include <QLabel>

#include "state/pending_saves.h"

namespace lumaplan {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Lumaplan"));
    setMinimumSize(900, 600);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* body = new QLabel(QStringLiteral("Lumaplan"), this);
    body->setAlignment(Qt::AlignCenter);
    body->setObjectName(QStringLiteral("placeholderBody"));
    setCentralWidget(body);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Flushing runs before the base handler so the window still exists while pending writes are
    // saved.
    PendingSaves::instance().flushAll();
    QMainWindow::closeEvent(event);
}

}  // namespace lumaplan
