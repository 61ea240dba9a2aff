#pragma once

#include <QMainWindow>

namespace lumaplan {

// The planner's main window: title "Lumaplan", at least 900 × 600, no maximum size. Closing it saves
// every write that still waits (PendingSaves) before the window goes.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace lumaplan
