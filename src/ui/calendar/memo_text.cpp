/*
 * Lays out a memo with QTextLayout into at most maxLines lines, stacked from the top of an area
 * and stopping before a line would pass its bottom. For each placed line it then decides whether
 * the line is drawn as laid out or replaced by an elided string in cut. All layout happens in the
 * constructor; shownLines and draw only read the placed lines, m_more and the cuts. The stored
 * QTextLine handles refer into m_layout, and copying is deleted.
 */
#include "ui/calendar/memo_text.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include "ui/widgets/theme_access.h"

namespace lumaplan {

MemoText::MemoText(const QString& text, const QFont& font, const QRectF& area, int maxLines, bool fade)
    : m_flat(text), m_font(font), m_area(area), m_fade(fade) {
    // Newlines become Unicode line separators, so the layout breaks there as forced line breaks
    // within one paragraph.
    m_flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout.setText(m_flat);
    m_layout.setFont(font);
    QTextOption option;
    // Between words only; a word that does not fit stays whole and is cut below.
    option.setWrapMode(QTextOption::WordWrap);
    m_layout.setTextOption(option);
    m_layout.beginLayout();
    int count = 0;
    while (true) {
        QTextLine line = m_layout.createLine();
        if (!line.isValid())
            break;
        // The count is checked before a width is given. Reaching maxLines with text left therefore
        // sets m_more instead of placing the line. For example, maxLines 2 with three lines' worth
        // of text places two lines.
        if (count == maxLines) {
            m_more = true;
            break;
        }
        line.setLineWidth(area.width());
        // A line that would end below the area is not placed. If not even the first fits, m_height
        // stays 0, and callers read that as nothing drawn.
        if (m_height + line.height() > area.height()) {
            m_more = true;
            break;
        }
        line.setPosition(QPointF(0, m_height));
        m_height += line.height();
        m_lines.push_back({line, QString()});
        ++count;
    }
    m_layout.endLayout();

    const QFontMetricsF metrics(font);
    // Separators are turned back into spaces because elidedText works on one line, within the area
    // width.
    const auto elided = [&](const QString& part) {
        return metrics.elidedText(QString(part).replace(QChar::LineSeparator, QLatin1Char(' ')),
                                  Qt::ElideRight, area.width());
    };
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        Line& entry = m_lines[i];
        const bool last = i + 1 == m_lines.size();
        // Without fade, the last placed line is elided from its start through all the leftover
        // text. An ellipsis therefore shows that more follows whenever the combined text is wider
        // than the area.
        if (last && m_more && !fade)
            entry.cut = elided(m_flat.mid(entry.line.textStart()));
        else if (entry.line.naturalTextWidth() > area.width())
            entry.cut = elided(m_flat.mid(entry.line.textStart(), entry.line.textLength()).trimmed());
    }
}

// A null cut means the line is shown as laid out. trimmed drops the space that wrapping leaves at
// a line end.
QStringList MemoText::shownLines() const {
    QStringList shown;
    for (const Line& entry : m_lines)
        shown << (entry.cut.isNull() ? m_flat.mid(entry.line.textStart(), entry.line.textLength()).trimmed()
                                     : entry.cut);
    return shown;
}

void MemoText::draw(QPainter& painter, const QColor& colour) const {
    if (m_lines.empty())
        return;
    painter.setFont(m_font);
    painter.setPen(colour);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& entry = m_lines[i];
        const bool last = i + 1 == m_lines.size();
        const QPointF origin = m_area.topLeft() + entry.line.position();
        if (!entry.cut.isNull()) {
            // drawText with a point expects a baseline, hence the line's top position plus its
            // ascent.
            painter.drawText(QPointF(origin.x(), origin.y() + entry.line.ascent()), entry.cut);
        } else if (last && m_more && m_fade) {
            // Horizontal gradient pen: solid colour up to 60% of the width, then fading to fully
            // transparent at the right edge.
            QLinearGradient gradient(origin, origin + QPointF(m_area.width(), 0));
            gradient.setColorAt(0.0, colour);
            gradient.setColorAt(0.6, colour);
            gradient.setColorAt(1.0, withOpacity(colour, 0.0));
            painter.setPen(QPen(QBrush(gradient), 1));
            entry.line.draw(&painter, m_area.topLeft());
            // Restores the plain pen after the gradient so a later line does not inherit it.
            painter.setPen(colour);
        } else {
            // QTextLine positions are relative to the area's top-left, which is passed as the draw
            // offset.
            entry.line.draw(&painter, m_area.topLeft());
        }
    }
}

}  // namespace lumaplan
