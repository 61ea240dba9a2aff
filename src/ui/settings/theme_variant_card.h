#pragma once

#include <QAbstractButton>

#include "ui/theme/theme_preset.h"

namespace lumaplan {

// One theme preset in one brightness on the theme page: a band 66 high filled with the preset's
// colours in a diagonal gradient (its background, accent and surface colours where the preset fixes
// them for the brightness, else its preview colours), and under it the preset's name with the
// brightness, e.g. "Sakura (Dark)". The selected card has a check mark on its band and a border in the
// primary colour.
class ThemeVariantCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kBandHeight = 66;

    ThemeVariantCard(const ThemePreset& preset, bool dark, QWidget* parent = nullptr);

    const QString& presetId() const { return m_preset.id; }
    bool isDarkVariant() const { return m_dark; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The label under the band.
    QString label() const;
    // The gradient's colours, first at the top left.
    std::vector<QColor> bandColours() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemePreset& m_preset;
    bool m_dark;
    bool m_selected = false;
};

}  // namespace lumaplan
