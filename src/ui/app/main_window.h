#pragma once

#include <QMainWindow>

namespace lumaplan {

// The planner's main window: title "Lumaplan", at least 900 × 600, no maximum size.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace lumaplan
