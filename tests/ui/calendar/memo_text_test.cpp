#include "ui/calendar/memo_text.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>

namespace lumaplan {
namespace {

const QString kEllipsis(QChar(0x2026));

// How a memo's text is laid into a narrow day cell: lines break between words only; a word wider
// than the cell ends its line in an ellipsis instead of going on, broken, on the next ("secon / d m…");
// text left over ends the last line in an ellipsis (or fades, without one).
TEST(MemoText, LinesBreakBetweenWordsAndAWordTooWideIsCutWithAnEllipsis) {
    QFont font;
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    // Room for "memo" but not for "second".
    const double narrow = (metrics.horizontalAdvance(QStringLiteral("second")) +
                           metrics.horizontalAdvance(QStringLiteral("memo"))) /
                          2;
    ASSERT_GT(narrow, metrics.horizontalAdvance(QStringLiteral("memo")));
    struct Case {
        const char* name;
        QString text;
        double width;
        int maxLines;
        bool fade;
        QStringList expected;  // "…" stands for a line cut with an ellipsis: its start is checked
    };
    const Case cases[] = {
        {"a word wider than the cell", "second memo", narrow, 2, false, {"sec…", "memo"}},
        {"fits on one line", "second memo", 400, 2, false, {"second memo"}},
        {"two lines between words",
         "second memo",
         metrics.horizontalAdvance("second memo") - 2,
         2,
         false,
         {"second", "memo"}},
        {"left over: the last line ends in an ellipsis",
         "one two three four five six seven",
         metrics.horizontalAdvance("one two") + 2,
         2,
         false,
         {"one two", "thr…"}},
        {"left over with fade: no ellipsis",
         "one two three four five six seven",
         metrics.horizontalAdvance("one two") + 2,
         2,
         true,
         {"one two", "three"}},
    };
    for (const Case& c : cases) {
        const MemoText text(c.text, font, QRectF(0, 0, c.width, 200), c.maxLines, c.fade);
        const QStringList shown = text.shownLines();
        ASSERT_EQ(shown.size(), c.expected.size()) << c.name << ": " << shown.join('|').toStdString();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QString& want = c.expected[i];
            if (want.endsWith(kEllipsis)) {
                EXPECT_TRUE(shown[i].endsWith(kEllipsis)) << c.name << ": " << shown[i].toStdString();
                EXPECT_TRUE(shown[i].startsWith(want.left(want.size() - 1))) << c.name;
                EXPECT_LE(metrics.horizontalAdvance(shown[i]), c.width + 0.5) << c.name;
            } else {
                EXPECT_EQ(shown[i], want) << c.name;
            }
        }
        EXPECT_GT(text.height(), 0) << c.name;
    }
}

// Only whole lines: a cell with room for less than one line shows nothing.
TEST(MemoText, NoLineFitsInTooLowACell) {
    QFont font;
    font.setPixelSize(12);
    const MemoText text(QStringLiteral("memo"), font, QRectF(0, 0, 200, 3), 2, false);
    EXPECT_TRUE(text.shownLines().isEmpty());
    EXPECT_EQ(text.height(), 0);
}

}  // namespace
}  // namespace lumaplan
