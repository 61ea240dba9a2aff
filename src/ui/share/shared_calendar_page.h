#pragma once

#include <QDate>
#include <QString>
#include <QWidget>
#include <memory>

#include "core/clock.h"

class QLabel;
class QStackedWidget;
class QToolButton;
class QFrame;
class QVBoxLayout;

namespace lumaplan {

class BusyCircle;
class DocumentClient;
class MonthGrid;
class SharedCalendarProvider;

// Another user's calendar, read-only: the month grid of the home calendar over a
// SharedCalendarProvider (the owner's memos, holidays and recurring events over the public holidays,
// live by polling), a month header with arrows (and swipes), and a sheet of the tapped day at the
// bottom. The title bar has the owner's avatar and label ("공유 캘린더" when it has none) and a
// refresh button; a failed load shows its error instead of the calendar. Texts are Korean in every
// language. UI thread only.
class SharedCalendarPage : public QWidget {
    Q_OBJECT

public:
    SharedCalendarPage(DocumentClient& documents, const QString& ownerUid, const QString& ownerLabel,
                       const QString& ownerPhotoURL, const Clock& clock = defaultClock(),
                       QWidget* parent = nullptr);
    ~SharedCalendarPage() override;

    SharedCalendarProvider& provider() const { return *m_provider; }
    MonthGrid* grid() const { return m_grid; }
    QDate focusedDay() const { return m_focused; }
    QDate selectedDay() const { return m_selected; }
    QString titleText() const;
    QToolButton* refreshButton() const { return m_refresh; }
    // The day sheet on show, or nullptr.
    QFrame* daySheet() const;
    // The sheet's lines (date, holiday, headings, titles, memo texts), in order.
    QStringList daySheetLines() const;
    QString monthText() const;

    // Loads again (the refresh button).
    void reload();
    void showMonth(const QDate& day);
    // Selects the day and opens its sheet.
    void _showDayDetails(const QDate& day);
    void closeDaySheet();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void restyle();
    void placeSheet();

    std::unique_ptr<SharedCalendarProvider> m_provider;
    const Clock& m_clock;
    QString m_label;
    bool m_hasPhoto;
    QDate m_focused;
    QDate m_selected;

    QToolButton* m_back;
    QLabel* m_avatar;
    QLabel* m_title;
    QToolButton* m_refresh;
    QStackedWidget* m_states;
    QLabel* m_errorLabel;
    QLabel* m_loadingText;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_month;
    MonthGrid* m_grid;
    QWidget* m_sheetLayer;
    QFrame* m_sheet;
    QVBoxLayout* m_sheetLines;
};

}  // namespace lumaplan
