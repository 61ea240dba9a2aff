/*
 * A proxy style over Fusion that paints standalone line edits itself from a stored Theme copy,
 * overrides a few metrics and hints, and names text-less buttons after their tooltips.
 * drawPrimitive, subElementRect, sizeFromContents and pixelMetric all test isStandaloneLineEdit,
 * so the painted border, text inset, size hint and frame width agree with one another. All other
 * widgets and elements go to the base style. polish installs the style as an event filter on each
 * button so that later tooltip changes re-run the naming.
 */
#include "ui/theme/theme_style.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace lumaplan {

namespace {

// A line edit that stands on its own; those inside combo and spin boxes belong to their frame.
bool isStandaloneLineEdit(const QWidget* widget) {
    // inherits() compares class names up the hierarchy, so subclasses of QAbstractSpinBox, such as
    // QDateEdit, are excluded as well.
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    return edit && edit->hasFrame() &&
           !(edit->parentWidget() && edit->parentWidget()->inherits("QAbstractSpinBox")) &&
           !(edit->parentWidget() && edit->parentWidget()->inherits("QComboBox"));
}

}  // namespace

// QProxyStyle takes ownership of the style passed in. A null result from QStyleFactory leaves the
// proxy on the application's default style.
ThemeStyle::ThemeStyle(const Theme& theme) : QProxyStyle(QStyleFactory::create("Fusion")), m_theme(theme) {}

// Only replaces the stored copy. Nothing is repainted here, so widgets keep their old look until
// they are next painted.
void ThemeStyle::setTheme(const Theme& theme) {
    m_theme = theme;
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    // Fusion asks for both the panel and the frame element. The frame returns early and the panel
    // paints the border, so the outline is drawn once.
    if ((element == PE_PanelLineEdit || element == PE_FrameLineEdit) && isStandaloneLineEdit(widget)) {
        if (element == PE_FrameLineEdit)
            return;  // the panel draws the border
        const ColorScheme& s = m_theme.scheme;
        const bool focused = option->state & State_HasFocus;
        const bool enabled = option->state & State_Enabled;
        const double width =
            focused ? m_theme.metrics.textFieldFocusBorderWidth : m_theme.metrics.textFieldBorderWidth;
        // An invalid outlineVariant falls back to onBackground, so a scheme without that role
        // still shows a border.
        QColor border =
            focused ? s.primary : (s.outlineVariant.isValid() ? s.outlineVariant : s.onBackground);
        if (!enabled)
            border.setAlphaF(0.38);
        // save/restore keeps the antialiasing hint, pen and brush from leaking into whatever
        // Fusion draws next with the same painter.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        // The stroke is centred on the path, so the rect is inset by half the pen width. For
        // example, a 1.4 px focus pen is inset 0.7 px on each side and stays inside option->rect
        // instead of being clipped.
        const QRectF rect = QRectF(option->rect).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        painter->setPen(QPen(border, width));
        painter->setBrush(Qt::NoBrush);
        const double radius = m_theme.metrics.textFieldRadius;
        painter->drawRoundedRect(rect, radius, radius);
        painter->restore();
        return;
    }
    if (element == PE_FrameFocusRect)
        return;  // focus shows as a border or a state layer instead
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect ThemeStyle::subElementRect(SubElement element, const QStyleOption* option,
                                 const QWidget* widget) const {
    // Text is inset by the theme's horizontal padding and by 2 px at top and bottom, inside the
    // border that drawPrimitive paints.
    if (element == SE_LineEditContents && isStandaloneLineEdit(widget)) {
        const int x = m_theme.metrics.textFieldPaddingX;
        return option->rect.adjusted(x, 2, -x, -2);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize ThemeStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
    // The size grows by the padding on both sides plus 2 px. For example, with padding 12×8 a
    // 100×20 content size becomes 124×38.
    if (type == CT_LineEdit && isStandaloneLineEdit(widget)) {
        const ThemeMetrics& m = m_theme.metrics;
        return QSize(size.width() + 2 * m.textFieldPaddingX, size.height() + 2 * m.textFieldPaddingY + 2);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        // A zero frame width stops Qt from reserving a frame margin that this style never paints.
        // Its own padding comes from subElementRect instead.
        case PM_DefaultFrameWidth:
            if (isStandaloneLineEdit(widget))
                return 0;
            break;
        case PM_LayoutHorizontalSpacing:
        case PM_LayoutVerticalSpacing:
            return 10;
        case PM_ButtonIconSize:
        case PM_SmallIconSize:
            return 18;
        case PM_ToolBarIconSize:
            return 20;
        default:
            break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int ThemeStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    switch (hint) {
        case SH_DialogButtonBox_ButtonsHaveIcons:
            return 0;
        case SH_UnderlineShortcut:
            return 0;
        case SH_LineEdit_PasswordCharacter:
            // Passwords are masked with U+2022, the bullet character.
            return 0x2022;
        default:
            break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

namespace {

// The name last given from the tooltip: a name set by hand is never replaced.
constexpr const char* kNameFromToolTip = "lumaNameFromToolTip";

// Skips buttons that show text or have no tooltip. Otherwise it writes the tooltip only if the
// accessible name is empty or still equals the value this function stored last. A retranslated
// tooltip therefore replaces the old name, while a name set by other code is left alone.
void nameFromToolTip(QAbstractButton* button) {
    if (!button->text().trimmed().isEmpty() || button->toolTip().isEmpty())
        return;
    const QString given = button->property(kNameFromToolTip).toString();
    if (!button->accessibleName().isEmpty() && button->accessibleName() != given)
        return;
    button->setAccessibleName(button->toolTip());
    button->setProperty(kNameFromToolTip, button->toolTip());
}

}  // namespace

void ThemeStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Removing before installing means that polishing the same button again still leaves a
        // single filter.
        button->removeEventFilter(this);
        button->installEventFilter(this);
        nameFromToolTip(button);
    }
}

bool ThemeStyle::eventFilter(QObject* watched, QEvent* event) {
    // The tooltip can change after polish, so each ToolTipChange re-runs the naming. The event is
    // still passed on to the base filter and is never consumed here.
    if (event->type() == QEvent::ToolTipChange)
        if (auto* button = qobject_cast<QAbstractButton*>(watched))
            nameFromToolTip(button);
    return QProxyStyle::eventFilter(watched, event);
}

}  // namespace lumaplan
