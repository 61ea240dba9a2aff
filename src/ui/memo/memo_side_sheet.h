#pragma once

#include <QDate>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/records/calendar_memo.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QScrollArea;

namespace lumaplan {

class SubmitTextEdit;
class MemoCard;

// The panel the month calendar slides in for one day: that day's memos, each edited in place (text,
// colour, delete), and a footer that adds a memo for the day or, with the range switch on, for the
// days up to a chosen end date. It keeps no memos of its own: every change goes to its owner through
// the signals, and the owner hands the new list back with setMemos. Korean texts in every language.
class MemoSideSheet : public QFrame {
    Q_OBJECT

public:
    // The memo colours, in order.
    static const QStringList& memoColors();

    explicit MemoSideSheet(QWidget* parent = nullptr);

    // A new day turns the range switch off and puts the range end on that day.
    void setDate(const QDate& date);
    QDate date() const { return m_date; }
    // The memos shown, in this order. Cards of the same memos are updated in place, so the field being
    // typed in keeps its cursor.
    void setMemos(const std::vector<CalendarMemo>& memos);

    // The end dates the range picker allows: the day itself to December 31 five years later (the longest
    // span of a memo, RecordRules::kMemoSpanYears).
    static std::pair<QDate, QDate> rangeEndLimits(const QDate& day);

    SubmitTextEdit* newMemoField() const { return m_field; }
    QCheckBox* rangeSwitch() const { return m_rangeSwitch; }
    QDate rangeEnd() const { return m_rangeEnd; }
    const QString& selectedColor() const { return m_selectedColor; }
    void selectColor(const QString& colour);
    // Sets the range end, kept within rangeEndLimits.
    void setRangeEnd(const QDate& date);
    void pickEndDate();
    void _submitNewMemo();

signals:
    void addRequested(const QString& text, const QString& colour);
    void addRangeRequested(const QDate& start, const QDate& end, const QString& text, const QString& colour);
    void updateRequested(const lumaplan::CalendarMemo& memo);
    void deleteRequested(const QString& id);
    void closeRequested();

private:
    void _rebuildList(const std::vector<CalendarMemo>& memos);
    void _refreshFooter();

    QDate m_date;
    QDate m_rangeEnd;
    QString m_selectedColor;
    QLabel* m_dateLabel = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
    QLabel* m_empty = nullptr;
    std::vector<MemoCard*> m_cards;
    QCheckBox* m_rangeSwitch = nullptr;
    QWidget* m_rangeRow = nullptr;
    QLabel* m_rangeLabel = nullptr;
    std::vector<QPushButton*> m_swatches;
    SubmitTextEdit* m_field = nullptr;
};

// "2025.03.07".
QString sheetDateText(const QDate& date);

}  // namespace lumaplan
