#include "ui/app/window_frame_keeper.h"

#include <QEvent>
#include <QWidget>

#include "ui/app/window_frame.h"

namespace lumaplan {

WindowFrameKeeper::WindowFrameKeeper(QWidget* window, Preferences& preferences)
    : QObject(window), m_window(window), m_preferences(preferences) {
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(300);
    connect(&m_debounce, &QTimer::timeout, this, &WindowFrameKeeper::saveWindowSizeDirect);
    window->installEventFilter(this);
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
    window->resize(qRound(frame.width), qRound(frame.height));
    window->move(qRound(frame.left), qRound(frame.top));
}

void WindowFrameKeeper::saveWindowSizeDirect() {
    saveFrame(m_preferences, frameOf(m_window));
    saveMaximized(m_preferences, m_window->isMaximized());
}

bool WindowFrameKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
            case QEvent::Paint:
                if (!m_firstFrameSeen) {
                    m_firstFrameSeen = true;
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
                m_debounce.stop();
                saveWindowSizeDirect();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lumaplan
