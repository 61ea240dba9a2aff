/*
 * Tests the day's memo side sheet: adding a memo from the keyboard, choosing a range end, and
 * editing or deleting memo cards. The fixture connects to the sheet's four request signals and
 * records each request in a vector, so tests check what the sheet asks its owner to do. The key
 * helper sends one synthetic key press straight to a widget. A second block checks that each
 * memo's text field grows to show all of its text at two widths.
 */
#include "ui/memo/memo_side_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

#include "ui/memo/submit_text_edit.h"

namespace lumaplan {
namespace {

// One recorded add request. Adds from addRequested store the sheet's date as both start and end.
struct Added {
    QDate start, end;
    QString text, colour;
};

class MemoSideSheetTest : public ::testing::Test {
protected:
    MemoSideSheetTest() {
        // The date is set before the connections are made, so every test starts on 2025-03-12.
        sheet.setDate(QDate(2025, 3, 12));
        QObject::connect(&sheet, &MemoSideSheet::addRequested,
                         [this](const QString& text, const QString& colour) {
                             // addRequested carries no date, so the lambda reads the sheet's date
                             // at the moment the signal is emitted.
                             added.push_back({sheet.date(), sheet.date(), text, colour});
                         });
        QObject::connect(&sheet, &MemoSideSheet::addRangeRequested,
                         [this](const QDate& s, const QDate& e, const QString& text, const QString& colour) {
                             added.push_back({s, e, text, colour});
                         });
        QObject::connect(&sheet, &MemoSideSheet::updateRequested,
                         [this](const CalendarMemo& memo) { updates.push_back(memo); });
        QObject::connect(&sheet, &MemoSideSheet::deleteRequested,
                         [this](const QString& id) { deletes.push_back(id); });
    }

    void key(QWidget* target, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // A Return press carries "\r" as its text, as a real key press would, and other keys carry
        // none. Only the press is sent, with no release.
        QKeyEvent press(QEvent::KeyPress, code, modifiers,
                        code == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(target, &press);
    }

    MemoSideSheet sheet;
    std::vector<Added> added;
    std::vector<CalendarMemo> updates;
    std::vector<QString> deletes;
};

TEST_F(MemoSideSheetTest, EnterSubmitsShiftEnterBreaksTheLineAndBlanksDoNothing) {
    SubmitTextEdit* field = sheet.newMemoField();
    field->setPlainText(QStringLiteral("   "));
    // A field holding only spaces is not submitted on Return.
    key(field, Qt::Key_Return);
    EXPECT_TRUE(added.empty());

    field->setPlainText(QStringLiteral("first"));
    field->moveCursor(QTextCursor::End);
    key(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("first\n"));
    field->insertPlainText(QStringLiteral("second"));
    // The colour chosen before Return is the one passed with the add.
    sheet.selectColor(QStringLiteral("#64B5F6"));
    key(field, Qt::Key_Return);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].text, QStringLiteral("first\nsecond"));
    EXPECT_EQ(added[0].colour, QStringLiteral("#64B5F6"));
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_EQ(sheet.selectedColor(), QStringLiteral("#64B5F6"));  // the colour stays
}

// From 2025-03-12 the limits run from that day to 31 December five years on, 2030-12-31.
// setRangeEnd clamps to them: 2025-03-01 becomes 2025-03-12, 2031-01-01 becomes 2030-12-31, and
// 2027-06-01 is kept.
TEST_F(MemoSideSheetTest, RangeEndStaysBetweenTheDayAndTheLastDayFiveYearsOn) {
    EXPECT_EQ(MemoSideSheet::rangeEndLimits(QDate(2025, 3, 12)),
              std::make_pair(QDate(2025, 3, 12), QDate(2030, 12, 31)));
    sheet.rangeSwitch()->setChecked(true);
    struct Case {
        QDate wanted, kept;
    };
    const Case cases[] = {{QDate(2025, 3, 1), QDate(2025, 3, 12)},
                          {QDate(2031, 1, 1), QDate(2030, 12, 31)},
                          {QDate(2027, 6, 1), QDate(2027, 6, 1)}};
    for (const Case& c : cases) {
        sheet.setRangeEnd(c.wanted);
        EXPECT_EQ(sheet.rangeEnd(), c.kept);
    }
    sheet.newMemoField()->setPlainText(QStringLiteral("trip"));
    // With the range switch on, submitting emits addRangeRequested from the sheet's day to the
    // chosen end. Afterwards the switch turns off and the end goes back to the day.
    sheet._submitNewMemo();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].start, QDate(2025, 3, 12));
    EXPECT_EQ(added[0].end, QDate(2027, 6, 1));
    EXPECT_FALSE(sheet.rangeSwitch()->isChecked());
    EXPECT_EQ(sheet.rangeEnd(), QDate(2025, 3, 12));

    sheet.rangeSwitch()->setChecked(true);
    sheet.setRangeEnd(QDate(2025, 4, 1));
    // A new date from the owner clears the range as well: the switch turns off and the end moves
    // to the new day.
    sheet.setDate(QDate(2025, 5, 1));  // another day from the owner
    EXPECT_FALSE(sheet.rangeSwitch()->isChecked());
    EXPECT_EQ(sheet.rangeEnd(), QDate(2025, 5, 1));
}

// The "sheetEmpty" label is visible only while there are no memos. Editing a card's text emits
// updateRequested with that memo's id. Setting the same memos again reuses the card widget without
// emitting another update. A card's delete button emits its memo id.
TEST_F(MemoSideSheetTest, CardsEditInPlaceAndReportEveryChange) {
    EXPECT_TRUE(sheet.findChild<QLabel*>(QStringLiteral("sheetEmpty"))->isVisibleTo(&sheet));
    CalendarMemo one;
    one.id = "1";
    one.text = "one";
    one.color = "#FF9800";
    one.dateKey = "2025-03-12";
    // The range memo is a copy of the first with a new id and an end date key.
    CalendarMemo range = one;
    range.id = "2";
    range.endDateKey = "2025-03-14";
    sheet.setMemos({one, range});
    EXPECT_FALSE(sheet.findChild<QLabel*>(QStringLiteral("sheetEmpty"))->isVisibleTo(&sheet));
    auto cards = sheet.findChildren<QWidget*>(QStringLiteral("memoCard"));
    ASSERT_EQ(cards.size(), 2);
    auto* text = cards[0]->findChild<QPlainTextEdit*>(QStringLiteral("memoText"));
    // This one setPlainText produces exactly one update request, carrying the new text.
    text->setPlainText(QStringLiteral("one!"));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].text, "one!");
    EXPECT_EQ(updates[0].id, "1");

    // The owner hands back the same memos: the card is updated, not rebuilt.
    one.text = "one!";
    // The same widget pointer afterwards shows that the card was updated rather than rebuilt.
    sheet.setMemos({one, range});
    EXPECT_EQ(sheet.findChildren<QWidget*>(QStringLiteral("memoCard"))[0], cards[0]);
    EXPECT_EQ(updates.size(), 1u);

    cards[1]->findChild<QToolButton*>(QStringLiteral("memoDelete"))->click();
    EXPECT_EQ(deletes, (std::vector<QString>{QStringLiteral("2")}));
    // sheetDateText writes the year, then a two-digit month and day, separated by dots.
    EXPECT_EQ(sheetDateText(QDate(2025, 3, 7)), QStringLiteral("2025.03.07"));
}

}  // namespace
}  // namespace lumaplan

namespace lumaplan {
namespace {

// A memo's field is as tall as its text wherever the text wraps: no line is cut, at the sheet's width
// and after it narrows.
TEST_F(MemoSideSheetTest, MemoFieldsGrowWithTheirText) {
    // The cases cover one line, an explicit break, a long line that wraps, and 40 x's followed by
    // Hangul with no spaces, which can only wrap in the middle of the run.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"one line", "one"},
        {"two lines", "first line\nsecond line"},
        {"wrapping", "a memo long enough to wrap over several lines of the side sheet at its usual width"},
        {"unbroken Hangul", std::string(40, 'x') + "메모메모메모메모메모메모메모메모메모메모"},
    };
    std::vector<CalendarMemo> memos;
    for (const auto& c : cases) {
        CalendarMemo memo;
        // The case label serves as the id, and the loop below assumes the cards appear in the same
        // order as these memos.
        memo.id = c.what;
        memo.text = c.text;
        memo.color = "#FF9800";
        memo.dateKey = "2025-03-12";
        memos.push_back(memo);
    }
    sheet.setMemos(memos);
    // 360 is checked first and then 260, so the second pass checks that the fields grow again
    // after the sheet narrows.
    for (const int width : {360, 260}) {
        sheet.resize(width, 900);
        sheet.show();
        // The fields learn their width from the sheet's layout and grow in the next one.
        QApplication::processEvents();
        QApplication::processEvents();
        const auto cards = sheet.findChildren<QWidget*>(QStringLiteral("memoCard"));
        ASSERT_EQ(cards.size(), qsizetype(std::size(cases)));
        for (qsizetype i = 0; i < cards.size(); ++i) {
            SCOPED_TRACE(testing::Message() << cases[i].what << " at " << width);
            auto* text = cards[i]->findChild<QPlainTextEdit*>(QStringLiteral("memoText"));
            // Everything is in view when nothing is left to scroll.
            EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
            // A viewport at least one line tall rules out a field squeezed below a single line.
            EXPECT_GE(text->viewport()->height(), text->fontMetrics().lineSpacing());
        }
    }
}

}  // namespace
}  // namespace lumaplan
