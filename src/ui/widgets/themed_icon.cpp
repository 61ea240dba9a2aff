/*
 * Keeps what a widget's icon is drawn from in its dynamic properties: kind, role, size and the
 * colour it was last drawn in. draw() repaints the icon only when the role's colour in the active
 * theme differs from that stored colour. One application-wide event filter, installed on first
 * use, calls draw for each widget that receives a palette or style change. Widgets with no stored
 * kind return from draw at once.
 */
#include "ui/widgets/themed_icon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// What a widget's icon is drawn from, kept on the widget.
constexpr const char* kKind = "lumaplanThemedIconKind";
constexpr const char* kRole = "lumaplanThemedIconRole";
constexpr const char* kSize = "lumaplanThemedIconSize";
// The colour it was last drawn in: a theme change that keeps it draws nothing again.
constexpr const char* kDrawnIn = "lumaplanThemedIconColour";

void draw(QWidget& widget) {
    const QVariant kind = widget.property(kKind);
    if (!kind.isValid())
        return;
    const QColor colour = ThemedIcon::colourOf(IconRole(widget.property(kRole).toInt()), activeTheme());
    // One theme change can reach a widget as both a palette and a style change; the second finds
    // the colour unchanged and returns.
    if (widget.property(kDrawnIn).value<QColor>() == colour)
        return;
    widget.setProperty(kDrawnIn, colour);
    const int size = widget.property(kSize).toInt();
    const QIcon icon = PaintedIcon::icon(IconKind(kind.toInt()), colour, size);
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        button->setIcon(icon);
    else if (auto* label = qobject_cast<QLabel*>(&widget))
        label->setPixmap(icon.pixmap(size, size));
}

// Applying a theme sets the application's palette and style sheet, which every widget hears about:
// the widgets that follow the theme draw their icon again then.
class ThemeWatcher final : public QObject {
public:
    static void ensure() {
        // The QPointer becomes null if the watcher is deleted with the application, so a later
        // call installs a new one; with no qApp nothing is installed and icons are drawn once
        // without following the theme.
        static QPointer<ThemeWatcher> watcher;
        if (!watcher && qApp) {
            watcher = new ThemeWatcher(qApp);
            qApp->installEventFilter(watcher);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ApplicationPaletteChange:
            case QEvent::PaletteChange:
            case QEvent::StyleChange:
                if (watched->isWidgetType())
                    draw(*static_cast<QWidget*>(watched));
                break;
            default:
                break;
        }
        // Returning false lets each event reach its widget as usual.
        return false;
    }

private:
    using QObject::QObject;
};

void follow(QWidget* widget, IconKind kind, IconRole role, int size) {
    ThemeWatcher::ensure();
    widget->setProperty(kKind, int(kind));
    widget->setProperty(kRole, int(role));
    widget->setProperty(kSize, size);
    // Clearing the stored colour makes draw repaint even when the new icon's colour equals the old
    // one.
    widget->setProperty(kDrawnIn, QVariant());
    draw(*widget);
}

}  // namespace

void ThemedIcon::set(QAbstractButton* button, IconKind kind, IconRole role, int size) {
    follow(button, kind, role, size);
}

void ThemedIcon::set(QLabel* label, IconKind kind, IconRole role, int size) {
    follow(label, kind, role, size);
}

// With kKind cleared, draw returns at once for this widget, so theme events no longer touch what
// it shows.
void ThemedIcon::forget(QWidget* widget) {
    for (const char* name : {kKind, kRole, kSize, kDrawnIn})
        widget->setProperty(name, QVariant());
}

QColor ThemedIcon::colourOf(IconRole role, const Theme& theme) {
    const ColorScheme& s = theme.scheme;
    switch (role) {
        case IconRole::OnSurface:
            return s.onSurface;
        case IconRole::OnSurfaceVariant:
            return s.onSurfaceVariant;
        case IconRole::Primary:
            return s.primary;
        case IconRole::Secondary:
            return s.secondary;
        case IconRole::Error:
            return s.error;
        case IconRole::OnPrimary:
            return s.onPrimary;
    }
    // Reached only by a role outside the enum's values, which then gets onSurface.
    return s.onSurface;
}

}  // namespace lumaplan
