#include "ui/theme/theme_style.h"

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
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    return edit && edit->hasFrame() &&
           !(edit->parentWidget() && edit->parentWidget()->inherits("QAbstractSpinBox")) &&
           !(edit->parentWidget() && edit->parentWidget()->inherits("QComboBox"));
}

}  // namespace

ThemeStyle::ThemeStyle(const Theme& theme) : QProxyStyle(QStyleFactory::create("Fusion")), m_theme(theme) {}

void ThemeStyle::setTheme(const Theme& theme) {
    m_theme = theme;
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if ((element == PE_PanelLineEdit || element == PE_FrameLineEdit) && isStandaloneLineEdit(widget)) {
        if (element == PE_FrameLineEdit)
            return;  // the panel draws the border
        const ColorScheme& s = m_theme.scheme;
        const bool focused = option->state & State_HasFocus;
        const bool enabled = option->state & State_Enabled;
        const double width =
            focused ? m_theme.metrics.textFieldFocusBorderWidth : m_theme.metrics.textFieldBorderWidth;
        QColor border =
            focused ? s.primary : (s.outlineVariant.isValid() ? s.outlineVariant : s.onBackground);
        if (!enabled)
            border.setAlphaF(0.38);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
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

void ThemeStyle::drawIndicator(bool radio, const QStyleOption* option, QPainter* painter) const {
    const ColorScheme& s = m_theme.scheme;
    const bool on = option->state & State_On;
    const bool enabled = option->state & State_Enabled;
    QColor accent = on ? s.primary : s.onSurfaceVariant;
    if (!enabled)
        accent.setAlphaF(0.38);
    const double size = std::min(option->rect.width(), option->rect.height());
    const QRectF box =
        QRectF(option->rect.x(), option->rect.y() + (option->rect.height() - size) / 2, size, size)
            .adjusted(1, 1, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (option->state & State_MouseOver && enabled) {
        painter->setPen(Qt::NoPen);
        QColor layer = accent;
        layer.setAlphaF(0.10);
        painter->setBrush(layer);
        painter->drawEllipse(box.center(), size * 0.95, size * 0.95);
    }
    if (radio) {
        painter->setPen(QPen(accent, 2.0));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(box.adjusted(1, 1, -1, -1));
        if (on) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(accent);
            const double r = box.width() * 0.25;
            painter->drawEllipse(box.center(), r, r);
        }
    } else if (on || (option->state & State_NoChange)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(accent);
        painter->drawRoundedRect(box, 3.5, 3.5);
        QPen tick(enabled ? s.onPrimary : s.surface, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(tick);
        const double w = box.width();
        if (option->state & State_NoChange) {
            painter->drawLine(QPointF(box.left() + w * 0.28, box.center().y()),
                              QPointF(box.right() - w * 0.28, box.center().y()));
        } else {
            QPainterPath path;
            path.moveTo(box.left() + w * 0.24, box.top() + w * 0.52);
            path.lineTo(box.left() + w * 0.42, box.top() + w * 0.70);
            path.lineTo(box.left() + w * 0.76, box.top() + w * 0.32);
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(path);
        }
    } else {
        painter->setPen(QPen(accent, 2.0));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 2.5, 2.5);
    }
    painter->restore();
}

QRect ThemeStyle::subElementRect(SubElement element, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (element == SE_LineEditContents && isStandaloneLineEdit(widget)) {
        const int x = m_theme.metrics.textFieldPaddingX;
        return option->rect.adjusted(x, 2, -x, -2);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize ThemeStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
    if (type == CT_LineEdit && isStandaloneLineEdit(widget)) {
        const ThemeMetrics& m = m_theme.metrics;
        return QSize(size.width() + 2 * m.textFieldPaddingX, size.height() + 2 * m.textFieldPaddingY + 2);
    }
    if (type == CT_CheckBox || type == CT_RadioButton) {
        // Comfortable rows: the indicator's hover halo fits, and lists of choices breathe.
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        return QSize(base.width() + 4, std::max(base.height(), 24) + 12);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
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
            return 0x2022;
        default:
            break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace lumaplan
