#include "ui/app/main_window.h"

#include <QLabel>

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

}  // namespace lumaplan
