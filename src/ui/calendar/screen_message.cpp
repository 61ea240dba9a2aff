/*
 * Shows one floating label per top-level window, made on first use as a direct child named
 * "screenMessage" with a single-shot timer that hides it. Each call restyles, resizes and moves
 * that same label and restarts its timer, so a new message replaces the one on screen instead of
 * stacking.
 */
#include "ui/calendar/screen_message.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "ui/calendar/calendar_theme.h"

namespace lumaplan {

void showFloatingMessage(QWidget* anchor, const QString& text, bool error, int durationMs) {
    // Without an anchor there is no window to draw in, so nothing is shown.
    if (anchor == nullptr) return;
    QWidget* window = anchor->window();
    auto* label = window->findChild<QLabel*>(QStringLiteral("screenMessage"), Qt::FindDirectChildrenOnly);
    if (label == nullptr) {
        label = new QLabel(window);
        label->setObjectName(QStringLiteral("screenMessage"));
        label->setWordWrap(true);
        // Clicks pass through the message to the widgets beneath it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* timer = new QTimer(label);
        timer->setObjectName(QStringLiteral("screenMessageTimer"));
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, label, &QLabel::hide);
    }
    const ColorScheme& scheme = screenTheme().scheme;
    label->setStyleSheet(QStringLiteral("QLabel#screenMessage { background: %1; color: %2; border-radius: 12px; "
                                        "padding: 12px 18px; font-size: 14px; }")
                             .arg(error ? MaterialColors::red.name() : scheme.inverseSurface.name(),
                                  error ? QStringLiteral("#FFFFFF") : scheme.onInverseSurface.name()));
    label->setProperty("error", error);
    label->setText(text);
    // The window width less 48, kept within 120..560: a 400-wide window gives 352, a 1000-wide one
    // 560.
    label->setFixedWidth(std::clamp(window->width() - 48, 120, 560));
    label->adjustSize();
    label->move((window->width() - label->width()) / 2, window->height() - label->height() - 20);
    label->show();
    label->raise();
    // Starting a running timer restarts it, so the full duration counts from the newest message.
    label->findChild<QTimer*>(QStringLiteral("screenMessageTimer"))->start(durationMs);
}

}  // namespace lumaplan
