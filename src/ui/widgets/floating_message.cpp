#include "ui/widgets/floating_message.h"

#include <QEvent>
#include <algorithm>

#include "ui/theme/theme_fonts.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

FloatingMessage::FloatingMessage(QWidget* host) : QLabel(host) {
    setObjectName(QStringLiteral("floatingMessage"));
    setWordWrap(true);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    host->installEventFilter(this);
    hide();
}

FloatingMessage* FloatingMessage::of(QWidget* anchor) {
    QWidget* window = anchor->window();
    for (FloatingMessage* message : window->findChildren<FloatingMessage*>())
        if (message->parentWidget() == window || message->parentWidget()->isAncestorOf(anchor))
            return message;
    return new FloatingMessage(window);
}

void FloatingMessage::showMessage(const QString& text, int durationMs, bool error) {
    const ColorScheme& s = activeTheme().scheme;
    setStyleSheet(QStringLiteral("QLabel#floatingMessage { background: %1; color: %2; border-radius: 12px; "
                                 "padding: 12px 18px; font-size: %3px; }")
                      .arg(error ? s.error.name() : s.inverseSurface.name(),
                           error ? s.onError.name() : s.onInverseSurface.name())
                      .arg(ThemeFonts::px(14)));
    setProperty("error", error);
    setText(text);
    place();
    raise();
    show();
    m_timer.start(durationMs);
}

bool FloatingMessage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void FloatingMessage::place() {
    const QWidget* host = parentWidget();
    const int width = std::min(560, std::max(120, host->width() - 48));
    setFixedWidth(width);
    adjustSize();
    move((host->width() - width) / 2, host->height() - height() - 20);
}

}  // namespace lumaplan
