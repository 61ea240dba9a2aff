#pragma once

#include <QEasingCurve>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

namespace lumaplan {

// Cross-fades a widget from the way it looks now to whatever it shows next. A picture of the widget
// as it is now is laid over it and fades out, so the new look shows through more and more until the
// picture is gone. Every pixel moves linearly from its old colour to its new one, which is also how a
// theme's colours blend during an animated theme change.
//
// Call start() just before the change. A widget that is not on screen changes at once (nothing is
// laid over it). A second fade over the same widget takes over from the first: its picture already
// holds the first one at its present strength. The overlay lets every mouse event through, follows
// the widget's size and deletes itself when the fade ends.
class CrossFade : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    // The overlay now fading over `target`, or nullptr when the target is hidden or has no size.
    static CrossFade* start(QWidget* target, int durationMs,
                            const QEasingCurve& curve = QEasingCurve::InOutQuad);
    // The fade running over `target`, if any.
    static CrossFade* runningOver(const QWidget* target);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    QPropertyAnimation* animation() const { return m_animation; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CrossFade(QWidget* target, QPixmap picture, int durationMs, const QEasingCurve& curve);

    QPixmap m_picture;
    qreal m_opacity = 1.0;
    QPropertyAnimation* m_animation;
};

}  // namespace lumaplan
