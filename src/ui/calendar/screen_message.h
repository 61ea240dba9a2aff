#pragma once

#include <QString>

class QWidget;

namespace lumaplan {

// Shows the window's floating message (the planner's snack bar) for the screens of the calendar,
// memo and quest areas; an error is drawn red.
void showFloatingMessage(QWidget* anchor, const QString& text, bool error = false, int durationMs = 3000);

}  // namespace lumaplan
