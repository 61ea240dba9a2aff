#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <QTextLayout>
#include <vector>

class QPainter;

namespace lumaplan {

// A memo's text as a day cell shows it: wrapped between words into whole lines from the top of an
// area, at most maxLines of them. A word wider than the area is never broken in the middle (no
// "secon / d memo"): its line is cut with an ellipsis. Text left over ends the last line in an
// ellipsis, or, with fade, makes the last line fade out.
class MemoText {
public:
    MemoText(const QString& text, const QFont& font, const QRectF& area, int maxLines, bool fade);
    MemoText(const MemoText&) = delete;
    MemoText& operator=(const MemoText&) = delete;

    // The height the lines take (0: not even one line fits).
    double height() const { return m_height; }
    // What each line shows, ellipses included (a faded line shows its text).
    QStringList shownLines() const;
    void draw(QPainter& painter, const QColor& colour) const;

private:
    struct Line {
        QTextLine line;
        QString cut;  // the line is drawn as this text instead (it ends in an ellipsis)
    };

    QString m_flat;
    QFont m_font;
    QRectF m_area;
    bool m_fade;
    bool m_more = false;
    double m_height = 0;
    QTextLayout m_layout;
    std::vector<Line> m_lines;
};

}  // namespace lumaplan
