/*
 * TimeChoiceRow edits a TimeChoice held in m_choice. In text mode it shows a word box and a
 * custom-word field; in time mode it shows a clock toggle and hour and minute boxes. Each user
 * action updates m_choice, calls refresh where the layout depends on it, and emits changed.
 * refresh sets every widget from m_choice while m_refreshing makes the change handlers ignore its
 * own updates. DayChips keeps a list of days 1 … 7 and shows one checkable chip for each.
 */
#include "ui/todo/time_choice_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <algorithm>

#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

const QColor kOrange(0xFB, 0x8C, 0x00);
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kGrey(0x9E, 0x9E, 0x9E);

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Only the selected segment is filled and bordered in its colour. The corner radii come after the
// border-radius: 0 reset, so only the outer corners are rounded.
QString segmentStyle(bool selected, const QColor& fill, bool left) {
    const ColorScheme& s = activeTheme().scheme;
    const QString radius = left ? QStringLiteral("border-top-left-radius: 10px; border-bottom-left-radius: 10px;")
                                : QStringLiteral("border-top-right-radius: 10px; border-bottom-right-radius: 10px;");
    return QStringLiteral("QToolButton { border: 1px solid %1; %2 background: %3; padding: 6px 10px; "
                          "border-radius: 0; %2 }")
        .arg(selected ? fill.name() : s.outlineVariant.name(), radius,
             selected ? fill.name() : QStringLiteral("transparent"));
}

}  // namespace

TimeChoiceRow::TimeChoiceRow(QWidget* parent, bool showModeLabel) : QWidget(parent) {
    // The inner widget gets no parent until the scroll area takes it.
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("timeRowInner"));
    m_textButton = new QToolButton(inner);
    m_textButton->setObjectName(QStringLiteral("textModeButton"));
    m_textButton->setToolTip(QStringLiteral("텍스트 모드"));
    m_timeButton = new QToolButton(inner);
    m_timeButton->setObjectName(QStringLiteral("timeModeButton"));
    m_timeButton->setToolTip(QStringLiteral("시간 모드"));
    if (showModeLabel)
        m_modeLabel = new QLabel(inner);
    m_words = new QComboBox(inner);
    m_words->setObjectName(QStringLiteral("timeWordBox"));
    m_words->addItems(WeeklyTodoRules::timeWords());
    m_custom = new QLineEdit(inner);
    m_custom->setObjectName(QStringLiteral("customWordField"));
    m_custom->setPlaceholderText(showModeLabel ? QStringLiteral("예: 새벽 운동") : QStringLiteral("직접 입력"));
    m_custom->setFixedWidth(showModeLabel ? 160 : 100);
    m_custom->setMaxLength(40);
    m_clock = new QToolButton(inner);
    m_clock->setObjectName(QStringLiteral("clockButton"));
    m_hours = new QComboBox(inner);
    m_hours->setObjectName(QStringLiteral("hourBox"));
    for (int h = 0; h < 24; ++h)
        m_hours->addItem(twoDigits(h), h);
    m_colon = new QLabel(QStringLiteral(":"), inner);
    m_minutes = new QComboBox(inner);
    m_minutes->setObjectName(QStringLiteral("minuteBox"));
    // Minutes come in steps of 5, which makes 12 entries from 00 to 55.
    for (int m = 0; m < 60; m += 5)
        m_minutes->addItem(twoDigits(m), m);
    m_anytime = new QLabel(QStringLiteral("아무때나"), inner);
    m_anytime->setStyleSheet(QStringLiteral("color: %1;").arg(kGrey.name()));

    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_textButton);
    row->addWidget(m_timeButton);
    row->addSpacing(10);
    if (m_modeLabel) {
        row->addWidget(m_modeLabel);
        row->addSpacing(10);
    }
    row->addWidget(m_words);
    row->addSpacing(8);
    row->addWidget(m_custom);
    row->addWidget(m_clock);
    row->addSpacing(6);
    row->addWidget(m_hours);
    row->addSpacing(4);
    row->addWidget(m_colon);
    row->addSpacing(4);
    row->addWidget(m_minutes);
    row->addSpacing(8);
    row->addWidget(m_anytime);
    row->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area's height is fixed at the row's size hint plus 14 px; only horizontal
    // scrolling is possible.
    scroll->setFixedHeight(inner->sizeHint().height() + 14);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // The mode buttons and the clock change m_choice through TimeChoice, then refresh so that the
    // right widgets show.
    connect(m_textButton, &QToolButton::clicked, this, [this] {
        m_choice.chooseTextMode();
        refresh();
        emit changed();
    });
    connect(m_timeButton, &QToolButton::clicked, this, [this] {
        m_choice.chooseTimeMode();
        refresh();
        emit changed();
    });
    connect(m_clock, &QToolButton::clicked, this, [this] {
        m_choice.toggleTime();
        refresh();
        emit changed();
    });
    // A new word refreshes the row, because whether the custom field shows depends on the word.
    connect(m_words, &QComboBox::currentTextChanged, this, [this](const QString& word) {
        if (m_refreshing)
            return;
        m_choice.selectedWord = word;
        refresh();
        emit changed();
    });
    connect(m_custom, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_refreshing)
            return;
        m_choice.customWord = text;
        emit changed();
    });
    // The hour and minute are read from the item data rather than the displayed text.
    connect(m_hours, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_refreshing)
            return;
        m_choice.hour = m_hours->itemData(index).toInt();
        emit changed();
    });
    connect(m_minutes, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_refreshing)
            return;
        m_choice.minute = m_minutes->itemData(index).toInt();
        emit changed();
    });
    refresh();
}

void TimeChoiceRow::setChoice(const TimeChoice& choice) {
    m_choice = choice;
    refresh();
}

void TimeChoiceRow::refresh() {
    // This guard keeps setCurrentIndex and setText below from writing back into m_choice.
    m_refreshing = true;
    const ColorScheme& s = activeTheme().scheme;
    const bool text = m_choice.textMode;
    m_textButton->setIcon(PaintedIcon::icon(IconKind::Edit, text ? QColor(Qt::white) : s.onSurfaceVariant, 18));
    m_timeButton->setIcon(PaintedIcon::icon(IconKind::Clock, !text ? QColor(Qt::white) : s.onSurfaceVariant, 18));
    m_textButton->setStyleSheet(segmentStyle(text, kOrange, true));
    m_timeButton->setStyleSheet(segmentStyle(!text, kBlue, false));
    if (m_modeLabel) {
        m_modeLabel->setText(text ? QStringLiteral("텍스트 모드") : QStringLiteral("시간 모드"));
        m_modeLabel->setStyleSheet(
            QStringLiteral("color: %1; font-weight: 600;").arg(text ? kOrange.name() : kBlue.name()));
    }
    // The selector shows the selected word, or the first entry when the word is not in the list.
    const int wordIndex = m_words->findText(m_choice.selectedWord);
    m_words->setCurrentIndex(wordIndex >= 0 ? wordIndex : 0);
    const bool custom = m_choice.selectedWord == QString::fromUtf8(WeeklyTodoRules::kCustomWord);
    // setText is called only when the text differs, which leaves the caret alone when the field
    // already matches.
    if (m_custom->text() != m_choice.customWord)
        m_custom->setText(m_choice.customWord);
    m_words->setVisible(text);
    m_custom->setVisible(text && custom);

    m_clock->setVisible(!text);
    m_clock->setIcon(PaintedIcon::icon(IconKind::Clock, m_choice.timeOn ? kBlue : kGrey, 22));
    const bool showTime = !text && m_choice.timeOn;
    // A missing hour shows 00. The minute box shows index minute / 5, so 37 shows "35", while
    // m_choice keeps 37 until the user picks another minute.
    m_hours->setCurrentIndex(std::clamp(m_choice.hour.value_or(0), 0, 23));
    m_minutes->setCurrentIndex(std::clamp(m_choice.minute.value_or(0) / 5, 0, 11));
    m_hours->setVisible(showTime);
    m_colon->setVisible(showTime);
    m_minutes->setVisible(showTime);
    // "아무때나" shows only in time mode with the time switched off.
    m_anytime->setVisible(!text && !m_choice.timeOn);
    m_refreshing = false;
}

DayChips::DayChips(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch(1);
    // Chips for days 1 … 7, centred between two stretches, with labels from WeeklyTodoRules.
    for (int day = 1; day <= 7; ++day) {
        auto* chip = new QToolButton(this);
        chip->setObjectName(QStringLiteral("dayChip%1").arg(day));
        chip->setText(WeeklyTodoRules::weekdayLabel(day));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumSize(40, 34);
        m_chips[day - 1] = chip;
        row->addWidget(chip);
        // A click adds or removes its day in m_days, then restyles every chip.
        connect(chip, &QToolButton::clicked, this, [this, day](bool on) {
            WeeklyTodoRules::setDay(m_days, day, on);
            refresh();
            emit changed();
        });
    }
    row->addStretch(1);
    refresh();
}

void DayChips::setDays(const std::vector<std::int64_t>& days) {
    m_days = days;
    refresh();
}

void DayChips::refresh() {
    const ColorScheme& s = activeTheme().scheme;
    for (int day = 1; day <= 7; ++day) {
        // Each chip's checked state and style are taken from m_days: a chip that is on is filled
        // blue with white text.
        const bool on = WeeklyTodoRules::contains(m_days, day);
        QToolButton* chip = m_chips[day - 1];
        chip->setChecked(on);
        chip->setStyleSheet(
            QStringLiteral("QToolButton { border-radius: 17px; padding: 6px 12px; font-weight: 600; "
                           "border: 1px solid %1; background: %2; color: %3; }")
                .arg(on ? kBlue.name() : s.outlineVariant.name(), on ? kBlue.name() : QStringLiteral("transparent"),
                     on ? QStringLiteral("#FFFFFF") : s.onSurface.name()));
    }
}

}  // namespace lumaplan
