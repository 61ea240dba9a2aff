/*
 * Draws the calendar's month header: previous, today and next buttons around a clickable month
 * title. The buttons re-emit their clicks as request signals, and an event filter turns a left
 * click on the title into titleClicked. setMonth() formats the title as year, then a two-digit
 * month, and fades the text in when it changes on a visible header. pickMonth() is a separate
 * modal dialog with two pages, a grid of years and then a grid of months, that returns the first
 * day of the chosen month, or nothing when cancelled.
 */
#include "ui/app/home/month_header.h"

#include <QDialog>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/l10n/app_localizations.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

namespace {

// The shared setup of the header's three buttons: a 22-pixel icon, a hand cursor and a flat look
// until hovered.
QToolButton* iconButton(const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

MonthHeader::MonthHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("monthHeader"));
    m_previous = iconButton(QStringLiteral("previousMonthButton"), this);
    ThemedIcon::set(m_previous, IconKind::ChevronLeft, IconRole::OnSurface, 22);
    m_today = iconButton(QStringLiteral("todayButton"), this);
    // Drawn once in a fixed colour, while the arrows take theirs from a theme role.
    m_today->setIcon(PaintedIcon::icon(IconKind::Home, QColor(0x21, 0x96, 0xF3), 22));
    m_next = iconButton(QStringLiteral("nextMonthButton"), this);
    ThemedIcon::set(m_next, IconKind::ChevronRight, IconRole::OnSurface, 22);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("monthTitle"));
    m_title->setProperty(ThemeStyleSheet::kRoleProperty, "display");
    m_title->setCursor(Qt::PointingHandCursor);
    m_title->installEventFilter(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    row->addWidget(m_previous);
    row->addWidget(m_today);
    row->addStretch(1);
    row->addWidget(m_title);
    row->addStretch(1);
    // Matches the width of the today button and its spacing on the left, so the title stays
    // centred between the stretches.
    row->addSpacing(m_today->sizeHint().width() + 4);
    row->addWidget(m_next);

    connect(m_previous, &QToolButton::clicked, this, &MonthHeader::previousMonthRequested);
    connect(m_next, &QToolButton::clicked, this, &MonthHeader::nextMonthRequested);
    connect(m_today, &QToolButton::clicked, this, &MonthHeader::todayRequested);
    retranslate();
}

void MonthHeader::retranslate() {
    m_previous->setToolTip(tr("Previous month"));
    m_today->setToolTip(tr("Today"));
    m_next->setToolTip(tr("Next month"));
}

void MonthHeader::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QString MonthHeader::titleFor(const QDate& day) {
    // The month is zero-padded to two digits: year Y and month 3 give "Y. 03.".
    return QStringLiteral("%1. %2.").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0'));
}

void MonthHeader::setMonth(const QDate& focusedDay) {
    const QString text = titleFor(focusedDay);
    // The same month gives the same text, so nothing changes and nothing fades.
    if (text == m_title->text())
        return;
    // No fade for the first title (empty text before it) or while the header is hidden.
    const bool fade = !m_title->text().isEmpty() && isVisible();
    m_title->setText(text);
    if (!fade)
        return;
    // A new month fades in over 300 ms.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_title->graphicsEffect());
    // The effect is created once and reused by every later fade.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_title);
        m_title->setGraphicsEffect(effect);
    }
    // The animation is a child of the effect and deletes itself when it stops; a new month
    // restarts the fade from 0.
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(300);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool MonthHeader::eventFilter(QObject* watched, QEvent* event) {
    // A left release on the title is consumed; every other event takes the normal path.
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit titleClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Runs a modal dialog and returns the first day of the chosen month, or nothing when cancelled or
// closed.
std::optional<QDate> pickMonth(QWidget* parent, const QDate& initial) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Lumaplan"));
    dialog.setModal(true);
    dialog.resize(360, 420);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    auto* heading = new QLabel(QString::number(initial.year()), &dialog);
    heading->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    layout->addWidget(heading);
    auto* pages = new QStackedWidget(&dialog);
    layout->addWidget(pages, 1);

    // Set by the year buttons and read by the month buttons; the lambdas capture these locals by
    // reference, which holds because exec() returns before they leave scope.
    int chosenYear = initial.year();
    std::optional<QDate> result;

    // Years 2000 … 2100, the initial one highlighted.
    auto* scroll = new QScrollArea(pages);
    scroll->setWidgetResizable(true);
    auto* yearsHost = new QWidget(scroll);
    auto* years = new QGridLayout(yearsHost);
    years->setSpacing(6);
    QPushButton* current = nullptr;
    // 101 years in three columns: the index is year minus 2000, with row index / 3 and column
    // index % 3, so 2025 has index 25 and sits at row 8, column 1.
    for (int year = 2000; year <= 2100; ++year) {
        auto* button = new QPushButton(QString::number(year), yearsHost);
        button->setProperty(ThemeStyleSheet::kRoleProperty, year == initial.year() ? "tonal" : "text");
        const int index = year - 2000;
        years->addWidget(button, index / 3, index % 3);
        // An initial year outside 2000 to 2100 leaves no button highlighted and current null, so
        // no scroll is queued.
        if (year == initial.year())
            current = button;
        QObject::connect(button, &QPushButton::clicked, &dialog, [&, year] {
            chosenYear = year;
            heading->setText(QString::number(year));
            // Choosing a year updates the heading and switches to the month page.
            pages->setCurrentIndex(1);
        });
    }
    scroll->setWidget(yearsHost);
    pages->addWidget(scroll);

    // The months of the chosen year.
    auto* monthsHost = new QWidget(pages);
    auto* months = new QGridLayout(monthsHost);
    months->setSpacing(8);
    for (int month = 1; month <= 12; ++month) {
        auto* button = new QPushButton(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')), monthsHost);
        // The initial month is highlighted whichever year was chosen.
        button->setProperty(ThemeStyleSheet::kRoleProperty, month == initial.month() ? "tonal" : "text");
        // Twelve months in four rows of three: month 7 sits at row 2, column 0.
        months->addWidget(button, (month - 1) / 3, (month - 1) % 3);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&, month] {
            // The result is always the first of the month; only this path fills it before
            // accepting.
            result = QDate(chosenYear, month, 1);
            dialog.accept();
        });
    }
    pages->addWidget(monthsHost);

    auto* cancel = new QPushButton(AppLocalizations::cancel(), &dialog);
    cancel->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    if (current)
        QMetaObject::invokeMethod(
            scroll, [scroll, current] { scroll->ensureWidgetVisible(current, 0, 120); },
            Qt::QueuedConnection);
    dialog.exec();
    return result;
}

}  // namespace lumaplan
