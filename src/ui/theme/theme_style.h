#pragma once

#include <QProxyStyle>

#include "ui/theme/theme.h"

namespace lumaplan {

// The application style: Fusion underneath, with the text fields drawn as the theme asks (unfilled,
// a rounded outline-variant border, a 1.4 px primary border while focused, dense inner spacing) and
// the few style hints that make dialogs look current. Everything else is left to the style sheet.
class ThemeStyle final : public QProxyStyle {
    Q_OBJECT

public:
    explicit ThemeStyle(const Theme& theme);

    void setTheme(const Theme& theme);
    const Theme& theme() const { return m_theme; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    Theme m_theme;
};

}  // namespace lumaplan
