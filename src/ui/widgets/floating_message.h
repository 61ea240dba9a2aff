#pragma once

#include <QLabel>
#include <QTimer>

namespace lumaplan {

// A short message floating at the bottom of a window for 4 seconds (the planner's snack bar). A new
// message replaces the one on show and starts its 4 seconds afresh. In a dialog it keeps clear of the
// dialog's buttons, above them.
class FloatingMessage : public QLabel {
    Q_OBJECT

public:
    static constexpr int kDurationMs = 4000;

    // The message follows `host`: it is a child of it and keeps to its bottom edge.
    explicit FloatingMessage(QWidget* host);

    // An error is drawn on red.
    void showMessage(const QString& text, int durationMs = kDurationMs, bool error = false);
    // The message of the window that `anchor` is in, made on first use.
    static FloatingMessage* of(QWidget* anchor);
    QTimer& timer() { return m_timer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QTimer m_timer;
};

}  // namespace lumaplan
