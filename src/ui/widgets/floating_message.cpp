/*
 * Shows a timed message label over the bottom of its host widget. of() finds or makes the one for
 * a window. showMessage() colours it from the active theme, places and raises it, and restarts the
 * single-shot timer that hides it. The event filter places it again when the host is resized while
 * it is on show. In a dialog, place() moves it up past visible buttons that are not inside a
 * scroll area.
 */
#include "ui/widgets/floating_message.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QEvent>
#include <algorithm>
#include <vector>

#include "ui/theme/theme_fonts.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// Walks up from the widget's parent to host, not including host, and returns true if any widget on
// the way is a QAbstractScrollArea.
bool insideScrollArea(const QWidget* widget, const QWidget* host) {
    for (const QWidget* w = widget->parentWidget(); w && w != host; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(w))
            return true;
    return false;
}

}  // namespace

FloatingMessage::FloatingMessage(QWidget* host) : QLabel(host) {
    setObjectName(QStringLiteral("floatingMessage"));
    setWordWrap(true);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // Clicks pass through to whatever the message floats over.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    host->installEventFilter(this);
    hide();
}

FloatingMessage* FloatingMessage::of(QWidget* anchor) {
    QWidget* window = anchor->window();
    // The first match in findChildren order wins: a message directly on the window, or one whose
    // host contains the anchor. If none matches, a new one is made on the window.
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
    // start() on a running single-shot timer restarts it, so the new text gets its full duration.
    m_timer.start(durationMs);
}

bool FloatingMessage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void FloatingMessage::place() {
    const QWidget* host = parentWidget();
    // The width is the host width less 48, kept within 120..560. A 400 px host gives 352, a 1000
    // px host gives 560, and a 100 px host gives 120, wider than the host, so x comes out as -10.
    const int width = std::min(560, std::max(120, host->width() - 48));
    setFixedWidth(width);
    adjustSize();
    const int x = (host->width() - width) / 2;
    int y = host->height() - height() - 20;
    if (qobject_cast<const QDialog*>(host)) {
        // A dialog's buttons stay in sight and in reach: the message rises above each one it would
        // cover (buttons inside a scrolled list are the list's, not the dialog's).
        std::vector<QRect> buttons;
        for (const QAbstractButton* button : host->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || insideScrollArea(button, host))
                continue;
            // Only the visible part of each button counts, mapped into host coordinates.
            const QRect shown = button->visibleRegion().boundingRect();
            if (!shown.isEmpty())
                buttons.emplace_back(button->mapTo(host, shown.topLeft()), shown.size());
        }
        // Example: a host 300 high and a message 50 high give y = 230. A button with its top at
        // 250 overlaps, so y becomes 250 - 50 - 8 = 192, and the pass repeats in case that spot
        // covers another button. Each move lowers y, because the button's top lay above the
        // message's bottom.
        for (bool moved = true; moved && y > 0;) {
            moved = false;
            for (const QRect& button : buttons)
                if (button.intersects(QRect(x, y, width, height()))) {
                    y = button.top() - height() - 8;
                    moved = true;
                }
        }
        // A message pushed above the top edge is held at 0, where it may still cover a button.
        y = std::max(y, 0);
    }
    move(x, y);
}

}  // namespace lumaplan
