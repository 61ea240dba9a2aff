#pragma once

#include <QObject>
#include <functional>

namespace lumaplan {

// Runs `task` once, after the first paint of `watched` (of any widget of the application when
// `watched` is null) has been handed to the screen: work a start can leave until its first frame is
// up. The task runs from the event loop, never inside the paint. Nothing runs when `watched` is
// destroyed first.
void afterFirstPaint(QObject* watched, std::function<void()> task);

}  // namespace lumaplan
