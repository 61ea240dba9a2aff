/*
 * Builds a date's memo side sheet: a header with the date, a scrollable list of MemoCard widgets,
 * a range switch with an end date, a colour row and an entry field. Neither the sheet nor its
 * cards change memos themselves. They emit updateRequested, deleteRequested, addRequested or
 * addRangeRequested, and the owner sends the resulting list back through setMemos. setMemos
 * updates cards in place when the ids match in order and rebuilds otherwise, so a card being typed
 * in survives the echo of its own edit. _refreshFooter redraws the footer's date, range end and
 * selected colour after every change.
 */
#include "ui/memo/memo_side_sheet.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/records/record_rules.h"
#include "ui/calendar/calendar_colors.h"
#include "ui/calendar/date_picker_dialog.h"
#include "ui/memo/submit_text_edit.h"
#include "ui/theme/theme_fonts.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

// The year, then the month and day each padded to two digits, joined by dots; month 3 becomes
// "03".
QString sheetDateText(const QDate& date) {
    return QStringLiteral("%1.%2.%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

namespace {

// Card and footer swatch sizes in pixels; swatchStyle uses half the size as the radius, so each
// button is drawn as a circle.
constexpr int kCardSwatch = 18;
constexpr int kFooterSwatch = 24;

// A round swatch of the button's size; the selected one outlined in the primary colour.
QString swatchStyle(const QString& colour, bool selected, bool glow, int size) {
    // Border width is 3 px for a selected footer swatch (glow), 2 px for a selected card swatch
    // and 0 otherwise. For example, a size of 24 gives a radius of 12. The colour value is passed
    // through memoColor before it is drawn.
    const Theme& theme = activeTheme();
    const QString border = selected ? theme.scheme.primary.name() : QStringLiteral("transparent");
    return QStringLiteral(
               "QPushButton { background: %1; border: %2px solid %3; border-radius: %4px; padding: 0px; "
               "min-width: 0px; min-height: 0px; }")
        .arg(memoColor(colour).name(), QString::number(selected ? (glow ? 3 : 2) : 0), border,
             QString::number(size / 2));
}

QPushButton* swatchButton(const QString& colour, int size, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFixedSize(size, size);
    button->setCursor(Qt::PointingHandCursor);
    // The colour value rides on the button as a property, so the refresh loops can compare it with
    // the current colour without a separate map.
    button->setProperty("memoColor", colour);
    // NoFocus keeps a swatch click from taking focus from the text fields.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

bool isRangeMemo(const CalendarMemo& memo) {
    // A memo is a range only when a trimmed end key exists and differs from the start key; an end
    // equal to the start is a one-day memo.
    const QString end = QString::fromStdString(memo.endDateKey.value_or(std::string())).trimmed();
    const QString start = QString::fromStdString(memo.dateKey.value_or(std::string())).trimmed();
    return !end.isEmpty() && end != start;
}

}  // namespace

// One memo of the sheet: colour dot, range mark, the text edited in place, delete, colour swatches.
class MemoCard : public QFrame {
public:
    // The card keeps a copy of its memo. Each edit emits that copy with one field changed, and the
    // card only shows the change once the owner calls update.
    MemoCard(const CalendarMemo& memo, MemoSideSheet* sheet, QWidget* parent) : QFrame(parent), m_memo(memo) {
        setObjectName(QStringLiteral("memoCard"));
        setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 8, 8, 8);
        layout->setSpacing(6);
        auto* row = new QHBoxLayout;
        m_dot = new QLabel(this);
        m_dot->setFixedSize(10, 10);
        row->addWidget(m_dot, 0, Qt::AlignTop);
        m_range = new QLabel(this);
        ThemedIcon::set(m_range, IconKind::Clock, IconRole::OnSurfaceVariant, 14);
        row->addWidget(m_range, 0, Qt::AlignTop);
        m_text = new QPlainTextEdit(this);
        m_text->setObjectName(QStringLiteral("memoText"));
        m_text->setFrameShape(QFrame::NoFrame);
        m_text->setPlaceholderText(QStringLiteral("메모 내용을 입력하세요"));
        m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Watches the editor's resize and font changes so that fitText can rerun after the editor
        // has laid its text out again.
        m_text->installEventFilter(this);
        // Lines change with the width as well as with the text.
        connect(m_text->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fitText(); });
        m_text->setStyleSheet(
            QStringLiteral("QPlainTextEdit { background: transparent; border: none; padding: 0px; }"));
        row->addWidget(m_text, 1);
        m_delete = new QToolButton(this);
        m_delete->setObjectName(QStringLiteral("memoDelete"));
        ThemedIcon::set(m_delete, IconKind::Delete, IconRole::OnSurfaceVariant, 18);
        m_delete->setAutoRaise(true);
        m_delete->setToolTip(QStringLiteral("삭제"));
        row->addWidget(m_delete, 0, Qt::AlignTop);
        layout->addLayout(row);
        auto* swatches = new QHBoxLayout;
        swatches->setSpacing(6);
        for (const QString& colour : MemoSideSheet::memoColors()) {
            QPushButton* swatch = swatchButton(colour, kCardSwatch, this);
            // A swatch click does not recolour the card; it emits the changed memo, and the new
            // colour arrives through setMemos and update.
            connect(swatch, &QPushButton::clicked, this, [this, sheet, colour] {
                CalendarMemo changed = m_memo;
                changed.color = colour.toStdString();
                emit sheet->updateRequested(changed);
            });
            m_swatches.push_back(swatch);
            swatches->addWidget(swatch);
        }
        swatches->addStretch(1);
        layout->addLayout(swatches);

        // fitText runs on every text change, but nothing is emitted while update() is writing the
        // text, so the stored text is not sent out again as an edit. m_memo.text is updated at
        // once, so a colour click right after typing carries the new text.
        connect(m_text, &QPlainTextEdit::textChanged, this, [this, sheet] {
            fitText();
            if (m_setting)
                return;
            CalendarMemo changed = m_memo;
            changed.text = m_text->toPlainText().toStdString();
            m_memo.text = changed.text;
            emit sheet->updateRequested(changed);
        });
        connect(m_delete, &QToolButton::clicked, this,
                [this, sheet] { emit sheet->deleteRequested(QString::fromStdString(m_memo.id)); });
        update(memo);
    }

    const std::string& id() const { return m_memo.id; }

    void update(const CalendarMemo& memo) {
        m_memo = memo;
        const QString text = QString::fromStdString(memo.text);
        // The text is replaced only when it differs, so when the owner echoes back what was typed,
        // the editor's cursor and undo history are left alone.
        if (m_text->toPlainText() != text) {
            m_setting = true;
            m_text->setPlainText(text);
            m_setting = false;
        }
        const QColor colour = memoColor(QString::fromStdString(memo.color));
        m_dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(colour.name()));
        m_range->setVisible(isRangeMemo(memo));
        for (QPushButton* swatch : m_swatches) {
            const QString value = swatch->property("memoColor").toString();
            // The match ignores case, so a stored "#ff9800" selects the "#FF9800" swatch.
            swatch->setStyleSheet(swatchStyle(
                value, value.compare(QString::fromStdString(memo.color), Qt::CaseInsensitive) == 0, false,
                kCardSwatch));
        }
        fitText();
    }

    // The text's height follows its lines as wrapped at the field's present width (up to 12 lines;
    // longer texts scroll), and again whenever the width or the font changes.
    void fitText() {
        // The editor's own layout of each block, at its present width.
        const double margin = m_text->document()->documentMargin();
        QAbstractTextDocumentLayout* layout = m_text->document()->documentLayout();
        double height = 0;
        double line = m_text->fontMetrics().lineSpacing();
        for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
            const double blockHeight = layout->blockBoundingRect(block).height();
            // The line height comes from the block's own layout. A block that is empty or not yet
            // laid out falls back to the last known height (at first the font's line spacing), so
            // it still counts as one line.
            if (block.layout() && block.layout()->lineCount() > 0)
                line = blockHeight / block.layout()->lineCount();
            // Example with a 16 px line: blocks of height 32, 16 and 0 add up to 32 + 16 + 16 =
            // 64.
            height += std::max(blockHeight, line);
        }
        // At most 12 lines are shown, 192 px at a 16 px line; beyond that the field scrolls.
        const double most = 12 * line;
        m_text->setVerticalScrollBarPolicy(height > most ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        const QMargins frame = m_text->contentsMargins();
        // The height is the text height plus the document margin on both sides and the editor's
        // frame margins.
        m_text->setFixedHeight(int(std::ceil(std::min(height, most) + 2 * margin)) + frame.top() +
                               frame.bottom() + 2);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // After the editor has laid its text out at the new width (it does so on the same event).
        if (watched == m_text && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
            QMetaObject::invokeMethod(
                this, [this] { fitText(); }, Qt::QueuedConnection);
        return QFrame::eventFilter(watched, event);
    }

private:
    CalendarMemo m_memo;
    QLabel* m_dot = nullptr;
    QLabel* m_range = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QToolButton* m_delete = nullptr;
    std::vector<QPushButton*> m_swatches;
    bool m_setting = false;
};

// Six colours; the first is the sheet's initial selection.
const QStringList& MemoSideSheet::memoColors() {
    static const QStringList colours = {QStringLiteral("#FF9800"), QStringLiteral("#E57373"),
                                        QStringLiteral("#64B5F6"), QStringLiteral("#81C784"),
                                        QStringLiteral("#BA68C8"), QStringLiteral("#FFD54F")};
    return colours;
}

// A range may end on the day itself at the earliest and, at the latest, on the last day of the
// year that lies kMemoSpanYears after the day's year.
std::pair<QDate, QDate> MemoSideSheet::rangeEndLimits(const QDate& day) {
    return {day, QDate(day.year() + RecordRules::kMemoSpanYears, 12, 31)};
}

MemoSideSheet::MemoSideSheet(QWidget* parent) : QFrame(parent), m_selectedColor(memoColors().front()) {
    setObjectName(QStringLiteral("memoSideSheet"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    ThemedIcon::set(icon, IconKind::Notes, IconRole::Primary, 22);
    ThemeFonts::setTextSize(icon, 22);
    header->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("메모"), this);
    ThemeFonts::setTextSize(title, 18, QFont::Bold);
    titles->addWidget(title);
    m_dateLabel = new QLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("sheetDate"));
    titles->addWidget(m_dateLabel);
    header->addLayout(titles, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("sheetClose"));
    ThemedIcon::set(close, IconKind::Close, IconRole::OnSurfaceVariant, 20);
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("닫기"));
    connect(close, &QToolButton::clicked, this, &MemoSideSheet::closeRequested);
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The host holds the empty-list label, the cards and a trailing stretch that keeps the cards
    // at the top.
    m_listHost = new QWidget(m_scroll);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    m_empty =
        new QLabel(QStringLiteral("이 날짜에는 아직 메모가 없어요.\n아래 입력창에서 첫 메모를 추가해보세요."),
                   m_listHost);
    m_empty->setObjectName(QStringLiteral("sheetEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_list->addWidget(m_empty, 1);
    m_list->addStretch(1);
    m_scroll->setWidget(m_listHost);
    layout->addWidget(m_scroll, 1);

    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(new QLabel(QStringLiteral("기간 메모"), this));
    rangeRow->addStretch(1);
    m_rangeSwitch = new QCheckBox(this);
    m_rangeSwitch->setObjectName(QStringLiteral("rangeSwitch"));
    rangeRow->addWidget(m_rangeSwitch);
    layout->addLayout(rangeRow);
    m_rangeRow = new QWidget(this);
    auto* endRow = new QHBoxLayout(m_rangeRow);
    endRow->setContentsMargins(0, 0, 0, 0);
    m_rangeLabel = new QLabel(m_rangeRow);
    m_rangeLabel->setObjectName(QStringLiteral("rangeEndLabel"));
    endRow->addWidget(m_rangeLabel, 1);
    auto* pick = new QPushButton(QStringLiteral("📅 선택"), m_rangeRow);
    pick->setObjectName(QStringLiteral("pickEndDate"));
    connect(pick, &QPushButton::clicked, this, &MemoSideSheet::pickEndDate);
    endRow->addWidget(pick);
    layout->addWidget(m_rangeRow);
    // Turning the switch off resets the end to the sheet's day, so switching it on again starts as
    // a one-day range.
    connect(m_rangeSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            m_rangeEnd = m_date;
        _refreshFooter();
    });

    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(8);
    for (const QString& colour : memoColors()) {
        QPushButton* swatch = swatchButton(colour, kFooterSwatch, this);
        connect(swatch, &QPushButton::clicked, this, [this, colour] { selectColor(colour); });
        m_swatches.push_back(swatch);
        swatches->addWidget(swatch);
    }
    swatches->addStretch(1);
    layout->addLayout(swatches);

    auto* input = new QHBoxLayout;
    m_field = new SubmitTextEdit(1, 2, this);
    m_field->setObjectName(QStringLiteral("newMemoField"));
    m_field->setPlaceholderText(QStringLiteral("새 메모 추가..."));
    // Submitting from the field and clicking the add button both go through _submitNewMemo.
    connect(m_field, &SubmitTextEdit::submitted, this, &MemoSideSheet::_submitNewMemo);
    input->addWidget(m_field, 1);
    auto* add = new QPushButton(QStringLiteral("추가"), this);
    add->setObjectName(QStringLiteral("addMemo"));
    add->setDefault(false);
    connect(add, &QPushButton::clicked, this, &MemoSideSheet::_submitNewMemo);
    input->addWidget(add);
    layout->addLayout(input);

    // Calling these last puts the date label, footer and empty-list label into their initial state
    // once every widget exists.
    setDate(QDate::currentDate());
    setMemos({});
}

void MemoSideSheet::setDate(const QDate& date) {
    m_date = date;
    // setChecked(false) emits no toggled signal when the switch is already off, so _refreshFooter
    // is called explicitly to redraw the footer.
    m_rangeEnd = date;
    m_rangeSwitch->setChecked(false);
    m_dateLabel->setText(sheetDateText(date));
    _refreshFooter();
}

void MemoSideSheet::selectColor(const QString& colour) {
    m_selectedColor = colour;
    _refreshFooter();
}

void MemoSideSheet::setRangeEnd(const QDate& date) {
    const auto [first, last] = rangeEndLimits(m_date);
    // The date is clamped into the allowed span; for example, a date before the sheet's day
    // becomes that day.
    m_rangeEnd = std::clamp(date, first, last);
    _refreshFooter();
}

void MemoSideSheet::_refreshFooter() {
    m_rangeRow->setVisible(m_rangeSwitch->isChecked());
    m_rangeLabel->setText(QStringLiteral("종료: ") + sheetDateText(m_rangeEnd));
    for (QPushButton* swatch : m_swatches) {
        const QString value = swatch->property("memoColor").toString();
        swatch->setStyleSheet(swatchStyle(value, value == m_selectedColor, true, kFooterSwatch));
    }
}

void MemoSideSheet::pickEndDate() {
    const auto [first, last] = rangeEndLimits(m_date);
    // The picker opens at the range end, or at the sheet's day if the end lies before it.
    if (const auto picked =
            DatePickerDialog::pick(this, m_rangeEnd < m_date ? m_date : m_rangeEnd, first, last))
        setRangeEnd(*picked);
}

void MemoSideSheet::_submitNewMemo() {
    const QString text = m_field->toPlainText().trimmed();
    // Empty or whitespace-only input emits nothing and leaves the footer as it is.
    if (text.isEmpty())
        return;
    // A range request carries both dates. A single-day request carries only the text and colour,
    // and the owner supplies the day.
    if (m_rangeSwitch->isChecked())
        emit addRangeRequested(m_date, m_rangeEnd, text, m_selectedColor);
    else
        emit addRequested(text, m_selectedColor);
    // After a submit the field and the range are reset, but the selected colour stays for the next
    // memo.
    m_field->clear();
    m_rangeSwitch->setChecked(false);
    m_rangeEnd = m_date;
    _refreshFooter();
    m_field->setFocus();
}

void MemoSideSheet::setMemos(const std::vector<CalendarMemo>& memos) {
    // Same ids in the same order mean an in-place update; any difference in count, order or id
    // means a rebuild. Editing one memo's text updates in place, while deleting the middle one of
    // three rebuilds.
    bool same = memos.size() == m_cards.size();
    for (std::size_t i = 0; same && i < memos.size(); ++i)
        same = m_cards[i]->id() == memos[i].id;
    if (same) {
        for (std::size_t i = 0; i < memos.size(); ++i)
            m_cards[i]->update(memos[i]);
    } else {
        _rebuildList(memos);
    }
    // The empty-list label shows only for an empty list.
    m_empty->setVisible(memos.empty());
}

void MemoSideSheet::_rebuildList(const std::vector<CalendarMemo>& memos) {
    // Each old card is taken out of the layout and hidden at once, but deleted later, since this
    // can run inside a signal emitted by one of those cards.
    for (MemoCard* card : m_cards) {
        m_list->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    for (const CalendarMemo& memo : memos) {
        auto* card = new MemoCard(memo, this, m_listHost);
        // Inserting at count() - 1 places the card before the trailing stretch, after the
        // empty-list label and the earlier cards.
        m_list->insertWidget(m_list->count() - 1, card);
        m_cards.push_back(card);
    }
}

}  // namespace lumaplan
