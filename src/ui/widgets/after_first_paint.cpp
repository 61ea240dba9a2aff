/*
 * Runs a task once after the first paint of an object, or of any object when the watched one is
 * the application. An event filter parented to the watched object waits for a paint event, then
 * queues the task and deletes itself, so both go away with the watched object.
 */
#include "ui/widgets/after_first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <utility>

namespace lumaplan {

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QObject* watched, std::function<void()> task)
        : QObject(watched), m_watched(watched), m_task(std::move(task)) {
        m_watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_task &&
            (object == m_watched || m_watched == QCoreApplication::instance())) {
            m_watched->removeEventFilter(this);
            // The zero timer queues the task after the paint, with the watched object as context;
            // exchange clears the stored task so a later paint before deletion cannot run it
            // again.
            QTimer::singleShot(0, m_watched, std::exchange(m_task, nullptr));
            deleteLater();
        }
        // Returning false lets every event, the paint included, continue to its object.
        return false;
    }

private:
    QObject* m_watched;
    std::function<void()> m_task;
};

}  // namespace

void afterFirstPaint(QObject* watched, std::function<void()> task) {
    if (!watched)
        watched = QCoreApplication::instance();
    new FirstPaintWatch(watched, std::move(task));
}

}  // namespace lumaplan
