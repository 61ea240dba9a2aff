#pragma once

#include <QPushButton>

class QGraphicsDropShadowEffect;
class QPropertyAnimation;

namespace lumaplan {

// A pill-shaped toggle of the weekly to-do dialog ("평일", "주말", "매일"). Active it is bold, tinted
// in the primary colour, bordered in it and lifted by a shadow; inactive it is a plain outlined pill.
// Going from one look to the other takes kChangeMs: tint, border, text colour and shadow blend
// (level() runs from 0, inactive, to 1, active); the text turns bold half way.
class QuickToggleButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(qreal level READ level WRITE setLevel)

public:
    static constexpr int kChangeMs = 200;

    QuickToggleButton(const QString& text, QWidget* parent = nullptr);

    // Checks the button and starts the change of look (nothing happens when it already is so).
    void setActive(bool active);
    bool isActive() const { return isChecked(); }
    qreal level() const { return m_level; }
    void setLevel(qreal level);
    QPropertyAnimation* animation() const { return m_animation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_level = 0.0;
    QPropertyAnimation* m_animation;
    QGraphicsDropShadowEffect* m_shadow;
};

}  // namespace lumaplan
