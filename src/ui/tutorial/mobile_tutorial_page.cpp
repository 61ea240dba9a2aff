/*
 * Shows the five tutorial pictures as a modal, full-window pager. Buttons, arrow keys and sideways
 * swipes all go through next, previous and _jumpTo, which set the page index at once and animate
 * the fractional position that paintEvent uses to slide two pages side by side. refresh updates
 * the counter and button icons after each move and re-places the overlay widgets, which
 * resizeEvent keeps in the corners.
 */
#include "ui/tutorial/mobile_tutorial_page.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "ui/theme/theme_fonts.h"
#include "ui/widgets/asset_paths.h"
#include "ui/widgets/painted_icon.h"

namespace lumaplan {

namespace {

// Builds a round, translucent dark button: the side is the icon size plus 20, and a radius of half
// the side makes it a circle, so a 22-pixel icon gives a 42-pixel button with a radius of 21.
QToolButton* roundButton(IconKind icon, int iconSize, QWidget* parent, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(PaintedIcon::icon(icon, Qt::white, iconSize));
    button->setIconSize(QSize(iconSize, iconSize));
    const int side = iconSize + 20;
    button->setFixedSize(side, side);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0, 0, 0, 89); border-radius: %1px; "
                                         "padding: 10px; border: none; }"
                                         "QToolButton:hover { background: rgba(0, 0, 0, 120); }")
                              .arg(side / 2));
    return button;
}

}  // namespace

MobileTutorialPage::MobileTutorialPage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("mobileTutorialPage"));
    setWindowTitle(QStringLiteral("Lumaplan"));
    setModal(true);
    // A picture that is not found stays a null pixmap, and paintPage draws a message page for it
    // instead.
    for (int i = 0; i < kPages; ++i) {
        const QString file = findAsset(QStringLiteral("assets/tutorial/tuto%1.png").arg(i + 1));
        if (!file.isEmpty())
            m_pictures[i].load(file);
    }
    m_close = roundButton(IconKind::Close, 22, this, QStringLiteral("tutorialClose"));
    m_previous = roundButton(IconKind::ChevronLeft, 30, this, QStringLiteral("tutorialPrevious"));
    m_next = roundButton(IconKind::ChevronRight, 30, this, QStringLiteral("tutorialNext"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("tutorialPageLabel"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(0, 0, 0, 89); color: white; "
                       "font-weight: 700; border-radius: 14px; padding: 6px 14px; }"));

    m_animation.setDuration(220);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step stores the fractional position and repaints; the page index itself is
    // already set before the animation starts.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toDouble();
        update();
    });
    connect(m_close, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_previous, &QToolButton::clicked, this, &MobileTutorialPage::previous);
    connect(m_next, &QToolButton::clicked, this, &MobileTutorialPage::next);
    resize(900, 640);
    refresh();
}

// Starting from the current position, not the old index, lets a quick second move carry on from
// mid-slide without a jump back.
void MobileTutorialPage::_jumpTo(int target) {
    if (target < 0 || target >= kPages)
        return;
    m_index = target;
    m_animation.stop();
    m_animation.setStartValue(m_position);
    m_animation.setEndValue(double(target));
    m_animation.start();
    refresh();
}

// On the last page the next button shows a check mark and closes the dialog instead of moving.
void MobileTutorialPage::next() {
    if (m_index == kPages - 1) {
        accept();
        return;
    }
    _jumpTo(m_index + 1);
}

// On the first page this asks for page −1, which _jumpTo ignores.
void MobileTutorialPage::previous() {
    _jumpTo(m_index - 1);
}

void MobileTutorialPage::refresh() {
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_index + 1).arg(kPages));
    m_pageLabel->adjustSize();
    // The previous button is disabled on the first page and its icon drawn at alpha 89 to look
    // dimmed.
    m_previous->setEnabled(m_index > 0);
    m_previous->setIcon(
        PaintedIcon::icon(IconKind::ChevronLeft, QColor(255, 255, 255, m_index > 0 ? 255 : 89), 30));
    m_next->setIcon(
        PaintedIcon::icon(m_index == kPages - 1 ? IconKind::Check : IconKind::ChevronRight, Qt::white, 30));
    // Called with null so the overlays are re-placed after the label's size changes, without
    // passing a real resize event to QDialog.
    resizeEvent(nullptr);
}

void MobileTutorialPage::resizeEvent(QResizeEvent* event) {
    if (event)
        QDialog::resizeEvent(event);
    const int margin = 16;
    m_close->move(margin, margin);
    // The page label is centred horizontally and vertically aligned with the middle of the close
    // button.
    m_pageLabel->move((width() - m_pageLabel->width()) / 2,
                      margin + (m_close->height() - m_pageLabel->height()) / 2);
    m_previous->move(margin, height() - margin - m_previous->height());
    m_next->move(width() - margin - m_next->width(), height() - margin - m_next->height());
}

void MobileTutorialPage::paintPage(QPainter& p, int page, double offsetX) {
    const QRectF area(offsetX, 0, width(), height());
    if (m_pictures[page].isNull()) {
        p.fillRect(area, Qt::black);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPixelSize(ThemeFonts::px(16));
        p.setFont(f);
        p.drawText(area, Qt::AlignCenter, QStringLiteral("튜토리얼 이미지를 불러올 수 없어요."));
        return;
    }
    // Cover: scale to fill, crop what sticks out.
    const QSizeF picture = m_pictures[page].size();
    // Takes the larger of the two ratios so the picture covers the page. For a 900 × 640 page and
    // a 1080 × 1920 picture the scale is about 0.833, giving 900 × 1600, centred at y −480; the
    // clip cuts off what lies outside.
    const double scale = std::max(area.width() / picture.width(), area.height() / picture.height());
    const QSizeF shown = picture * scale;
    const QRectF target(area.center().x() - shown.width() / 2, area.center().y() - shown.height() / 2,
                        shown.width(), shown.height());
    p.save();
    p.setClipRect(area);
    p.drawPixmap(target, m_pictures[page], QRectF(QPointF(0, 0), picture));
    p.restore();
}

void MobileTutorialPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.fillRect(rect(), Qt::black);
    // Draws the page at the floor of the position and, while moving, the next one. At position
    // 1.25 on an 800-pixel-wide window, page 1 is drawn at −200 and page 2 at 600.
    const int first = std::clamp(int(std::floor(m_position)), 0, kPages - 1);
    const double fraction = m_position - first;
    paintPage(p, first, -fraction * width());
    if (fraction > 0 && first + 1 < kPages)
        paintPage(p, first + 1, (1 - fraction) * width());
}

void MobileTutorialPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Right)
        next();
    else if (event->key() == Qt::Key_Left)
        previous();
    else
        QDialog::keyPressEvent(event);
}

void MobileTutorialPage::mousePressEvent(QMouseEvent* event) {
    m_pressPos = event->position().toPoint();
}

// A release without a matching press compares against the last stored press position.
void MobileTutorialPage::mouseReleaseEvent(QMouseEvent* event) {
    // A swipe: a sideways drag of at least 60 pixels.
    const int dx = event->position().toPoint().x() - m_pressPos.x();
    // A leftward drag moves forward; a rightward drag moves back, and on the first page _jumpTo
    // ignores the result.
    if (dx <= -60 && m_index < kPages - 1)
        _jumpTo(m_index + 1);
    else if (dx >= 60)
        _jumpTo(m_index - 1);
}

// The dialog lives on the stack and exec blocks until it is closed.
void MobileTutorial::show(QWidget* parent) {
    MobileTutorialPage page(parent);
    if (parent && parent->window())
        page.resize(parent->window()->size());
    page.exec();
}

}  // namespace lumaplan
