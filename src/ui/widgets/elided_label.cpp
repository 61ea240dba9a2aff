/*
 * Paints a label's text on one line, cut off with "…" to the width of its contents rectangle, and
 * keeps the label's minimum width to two ellipses.
 */
#include "ui/widgets/elided_label.h"

#include <QPainter>
#include <QStyleOption>

namespace lumaplan {

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // If "…" is 8 px wide in the font, the minimum width is 16 px whatever the text; the height
    // comes from QLabel.
    return {metrics.horizontalAdvance(QStringLiteral("…")) * 2, QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::shownText() const {
    return QFontMetrics(font()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    // Drawing through shownText() keeps the painted text and what shownText() returns the same.
    painter.drawText(contentsRect(), int(alignment() | Qt::TextSingleLine), shownText());
}

}  // namespace lumaplan
