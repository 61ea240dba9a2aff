/*
 * Builds the rail shown while both right-hand panels are collapsed: two sideways buttons, to-do at
 * the top and memo at the bottom with a stretch between them, whose clicks are forwarded as
 * request signals. SidewaysButton paints its hover backdrop upright, then rotates the painter so
 * the icon and text run from bottom to top. retranslate sets the texts and then updateGeometry,
 * because each button's height hint follows its text width.
 */
#include "ui/app/home/side_rail.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/theme/theme_fonts.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

// A button whose icon and label are turned a quarter turn anticlockwise.
class SidewaysButton : public QAbstractButton {
public:
    SidewaysButton(IconKind icon, QWidget* parent) : QAbstractButton(parent), m_icon(icon) {
        setCursor(Qt::PointingHandCursor);
        setFixedWidth(40);
    }
    QSize sizeHint() const override {
        QFont f = font();
        f.setPixelSize(ThemeFonts::px(13));
        f.setWeight(QFont::DemiBold);
        const int textWidth = QFontMetrics(f).horizontalAdvance(text());
        // The height is the 20 icon, the 6 gap, the text and 24 of margin, so a text 40 px wide
        // gives a button 90 high.
        return {40, textWidth + 20 + 6 + 24};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& s = activeTheme().scheme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(s.onSurface, isDown() ? 0.12 : 0.08));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
        }
        // After moving the origin to the bottom edge and rotating by -90°, x grows upward from the
        // bottom and y runs across the 40-wide button. The icon rect's y of 10 therefore centres
        // the 20-px icon across the width.
        p.translate(0, height());
        p.rotate(-90);
        // Now x runs up the button and y across it.
        QFont f = font();
        f.setPixelSize(ThemeFonts::px(13));
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        const int textWidth = QFontMetrics(f).horizontalAdvance(text());
        const int total = 20 + 6 + textWidth;
        // Centres the icon-and-text run along the height: a height of 90 with a total of 66 gives
        // start 12.
        const int start = (height() - total) / 2;
        PaintedIcon::paint(p, m_icon, QRectF(start, 10, 20, 20), s.primary);
        p.setPen(s.onSurface);
        p.drawText(QRect(start + 26, 0, textWidth + 2, 40), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
    // The backdrop depends on underMouse(), so the button repaints when the pointer enters or
    // leaves.
    void enterEvent(QEnterEvent* e) override {
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        update();
        QAbstractButton::leaveEvent(e);
    }

private:
    IconKind m_icon;
};

SideRail::SideRail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sideRail"));
    setFixedWidth(40);
    m_todo = new SidewaysButton(IconKind::Checklist, this);
    m_todo->setObjectName(QStringLiteral("railTodoButton"));
    m_memo = new SidewaysButton(IconKind::Notes, this);
    m_memo->setObjectName(QStringLiteral("railMemoButton"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(m_todo);
    layout->addStretch(1);
    layout->addWidget(m_memo);
    connect(m_todo, &QAbstractButton::clicked, this, &SideRail::openTodoRequested);
    connect(m_memo, &QAbstractButton::clicked, this, &SideRail::openMemoRequested);
    retranslate();
}

void SideRail::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void SideRail::retranslate() {
    //: The side rail's button that re-opens the to-do panel; Korean "투두", every other language "To-do".
    m_todo->setText(tr("To-do", "rail"));
    m_memo->setText(tr("Memo", "rail"));
    // A new text changes sizeHint(), so the layout is told to ask again.
    m_todo->updateGeometry();
    m_memo->updateGeometry();
}

}  // namespace lumaplan
