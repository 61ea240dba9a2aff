#pragma once

#include <QProxyStyle>

#include "ui/theme/theme.h"

namespace lumaplan {

// The application style: Fusion underneath, with the text fields drawn as the theme asks (unfilled,
// a rounded outline-variant border, a 1.4 px primary border while focused, dense inner spacing) and
// the few style hints that make dialogs look current. Everything else is left to the style sheet.
// Icon-only buttons get their tooltip as their accessible name.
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
    // A button that shows only an icon is named by its tooltip for assistive technology, and stays so
    // when the tooltip changes (another language).
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Theme m_theme;
};

}  // namespace lumaplan
