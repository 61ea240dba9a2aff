/*
 * Ties the frame helpers to a live Qt window. restoreFrame places a window from the stored frame,
 * and a keeper object parented to the window watches its events to save the frame. The first paint
 * pulls the frame on screen and queues one save. Later moves, resizes and state changes restart a
 * 300 ms single-shot timer, while deactivation and close save at once. A PendingSaves registration
 * flushes a save still waiting on that timer.
 */
#include "ui/app/window_frame_keeper.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "ui/app/window_frame.h"

namespace lumaplan {

WindowFrameKeeper::WindowFrameKeeper(QWidget* window, Preferences& preferences)
    : QObject(window), m_window(window), m_preferences(preferences) {
    // Each event restarts the timer, so only the last of a burst of moves or resizes saves, 300 ms
    // after it.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(300);
    connect(&m_debounce, &QTimer::timeout, this, &WindowFrameKeeper::saveWindowSizeDirect);
    window->installEventFilter(this);
    // The flush saves only when the timer is pending, so a frame already saved on close or
    // deactivation is not written twice.
    m_pendingSave = PendingSaves::instance().add([this] {
        if (m_debounce.isActive()) {
            m_debounce.stop();
            saveWindowSizeDirect();
        }
    });
}

FrameRect WindowFrameKeeper::frameOf(const QWidget* window) {
    if (window->isMaximized() || window->isFullScreen()) {
        const QRect normal = window->normalGeometry();
        if (normal.isValid()) {
            // normalGeometry() is the client area; the stored left and top are those of the frame.
            const QPoint offset = window->geometry().topLeft() - window->pos();
            return FrameRect{double(normal.x() - offset.x()), double(normal.y() - offset.y()),
                             double(normal.width()), double(normal.height())};
        }
    }
    const QPoint pos = window->pos();
    const QSize size = window->size();
    return FrameRect{double(pos.x()), double(pos.y()), double(size.width()), double(size.height())};
}

void WindowFrameKeeper::applyFrame(QWidget* window, const FrameRect& frame) {
    // resize sets the client size and move sets the frame position, the same mix that frameOf
    // stores.
    window->resize(qRound(frame.width), qRound(frame.height));
    window->move(qRound(frame.left), qRound(frame.top));
}

void WindowFrameKeeper::restoreFrame(QWidget* window, Preferences& preferences, const QScreen* screen) {
    std::optional<FrameRect> screenFrame;
    std::optional<FrameRect> available;
    if (screen) {
        const QRect g = screen->geometry();
        const QRect a = screen->availableGeometry();
        screenFrame = FrameRect{double(g.x()), double(g.y()), double(g.width()), double(g.height())};
        available = FrameRect{double(a.x()), double(a.y()), double(a.width()), double(a.height())};
    }
    std::optional<FrameRect> frame = restoredFrame(loadSavedFrame(preferences), screenFrame);
    if (!frame)
        return;
    // Without a usable available area, the restored frame is applied unfitted.
    if (available && available->width > 0 && available->height > 0) {
        // boundedTo only lowers the minimum: a 1000 × 700 minimum on a 900-wide area becomes 900 ×
        // 700.
        const QSize least =
            window->minimumSize().boundedTo(QSize(int(available->width), int(available->height)));
        window->setMinimumSize(least);
        // Never smaller than the window can be, so that what is applied is what was fitted.
        frame->width = std::max(frame->width, double(least.width()));
        frame->height = std::max(frame->height, double(least.height()));
        frame = fitFrame(*frame, *available);
    }
    applyFrame(window, *frame);
}

void WindowFrameKeeper::keepFrameOnScreen() {
    const QScreen* screen = m_window->screen();
    // A maximised or full-screen window is left where the window system put it.
    if (!screen || m_window->isMaximized() || m_window->isFullScreen())
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    if (area.contains(frame))
        return;
    // The window system's frame around the window, known only now that it is shown.
    const QSize margins = frame.size() - m_window->size();
    m_window->setMinimumSize(m_window->minimumSize().boundedTo(area.size() - margins));
    const FrameRect fitted = fitFrame(
        FrameRect{double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height())},
        FrameRect{double(area.x()), double(area.y()), double(area.width()), double(area.height())});
    // fitFrame worked on the outer frame, so the margins come off again for resize, while move
    // takes the frame position.
    m_window->resize(qRound(fitted.width) - margins.width(), qRound(fitted.height) - margins.height());
    m_window->move(qRound(fitted.left), qRound(fitted.top));
}

void WindowFrameKeeper::saveWindowSizeDirect() {
    saveFrame(m_preferences, frameOf(m_window));
    saveMaximized(m_preferences, m_window->isMaximized());
}

bool WindowFrameKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
            case QEvent::Paint:
                // The flag is never cleared, so this runs once. It also gates the debounced saves
                // below, so events before the first paint start no timer.
                if (!m_firstFrameSeen) {
                    m_firstFrameSeen = true;
                    keepFrameOnScreen();
                    // After the first frame has been drawn, so the frame chosen at start is kept
                    // even if the user never moves the window.
                    QTimer::singleShot(0, this, &WindowFrameKeeper::saveWindowSizeDirect);
                }
                break;
            case QEvent::WindowStateChange:
            case QEvent::Move:
            case QEvent::Resize:
                if (m_firstFrameSeen)
                    m_debounce.start();
                break;
            case QEvent::WindowDeactivate:
            case QEvent::Close:
                // Stopping the timer first avoids a second save of the same frame 300 ms later.
                m_debounce.stop();
                saveWindowSizeDirect();
                break;
            default:
                break;
        }
    }
    // No event is consumed, so the window still receives every event.
    return QObject::eventFilter(watched, event);
}

}  // namespace lumaplan
