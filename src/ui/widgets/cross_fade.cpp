/*
 * Lays a picture of a widget over it and fades that picture out. start() takes the picture with
 * grab(), deletes any overlay already over the widget and makes a new one as the widget's child.
 * The constructor sizes the overlay to the widget, watches the widget through an event filter and
 * animates the opacity property from 1 to 0, deleting the overlay when the animation finishes.
 */
#include "ui/widgets/cross_fade.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace lumaplan {

CrossFade* CrossFade::start(QWidget* target, int durationMs, const QEasingCurve& curve) {
    if (!target || !target->isVisible() || target->width() <= 0 || target->height() <= 0)
        return nullptr;
    // The picture shows a fade still running at its present strength; that fade is then replaced.
    QPixmap picture = target->grab();
    if (CrossFade* running = runningOver(target))
        delete running;
    return new CrossFade(target, std::move(picture), durationMs, curve);
}

CrossFade* CrossFade::runningOver(const QWidget* target) {
    if (!target)
        return nullptr;
    // Only direct children count, so an overlay lying over one of the target's child widgets is
    // not found here.
    return target->findChild<CrossFade*>(QString(), Qt::FindDirectChildrenOnly);
}

CrossFade::CrossFade(QWidget* target, QPixmap picture, int durationMs, const QEasingCurve& curve)
    : QWidget(target), m_picture(std::move(picture)) {
    setObjectName(QStringLiteral("crossFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // With no system background, nothing fills the overlay before it paints, so the widget shows
    // through wherever the picture is partly transparent.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    target->installEventFilter(this);

    m_animation = new QPropertyAnimation(this, "opacity", this);
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(curve);
    m_animation->setStartValue(1.0);
    m_animation->setEndValue(0.0);
    // The animation is a child of the overlay and goes with it when deleteLater runs.
    connect(m_animation, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    raise();
    show();
    m_animation->start();
}

void CrossFade::setOpacity(qreal opacity) {
    m_opacity = opacity;
    update();
}

void CrossFade::paintEvent(QPaintEvent*) {
    // At zero opacity the picture would add nothing, so painting is skipped.
    if (m_opacity <= 0.0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_picture);
}

bool CrossFade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded)
            raise();  // widgets added during the fade stay below the picture
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace lumaplan
