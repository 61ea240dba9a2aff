/*
 * Two dialogs for weekly to-dos. WeeklyTodoDialog builds a new entry from a TimeChoiceRow, a title
 * field and DayChips with weekday, weekend and every-day shortcuts, and lists the stored entries
 * in a ReorderableListView whose rows have dot, edit, delete and drag zones. Each write goes
 * through the service inside guarded(), which turns an exception into a log line and a visible
 * error label; on success the dialog reloads m_todos, mirrors it into the model and calls the
 * owner's onChanged. Row numbers from the view index m_todos, which reload keeps equal to the
 * model's records. WeeklyTodoEditDialog edits a single entry and returns a WeeklyTodoEdit.
 */
#include "ui/todo/weekly_todo_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/log.h"
#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/todo/category_dialogs.h"
#include "ui/todo/quick_toggle_button.h"
#include "ui/todo/time_choice_row.h"
#include "ui/todo/todo_list.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/reorderable_list_view.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// Base row height before ThemeFonts::grow scales it in sizeHint.
constexpr int kRowHeight = 60;
// Part numbers this dialog's hit test returns besides the view's kHandle and kNone; the rowClicked
// handler acts on them.
constexpr int kPartDot = 1;
constexpr int kPartEdit = 2;
constexpr int kPartDelete = 3;

struct WeeklyRowGeometry {
    QRectF dot;
    QRect title;
    QRect subtitle;
    QRect edit;
    QRect remove;
    QRect handle;
};

// The right-hand parts are placed from the edge inwards and the text fills what is left. For a row
// 400 wide at x 0: handle left 399 - 30 = 369, delete 335, edit 303, the dot ends at 26 so text
// starts at 38, and text width is 303 - 8 - 38 = 257; the title sits 9 px and the subtitle 32 px
// below the row top.
WeeklyRowGeometry weeklyRowGeometry(const QRect& row) {
    WeeklyRowGeometry g;
    const int cy = row.center().y();
    g.dot = QRectF(row.left() + 8, cy - 9, 18, 18);
    g.handle = QRect(row.right() - 30, cy - 11, 22, 22);
    g.remove = QRect(g.handle.left() - 34, cy - 14, 28, 28);
    g.edit = QRect(g.remove.left() - 32, cy - 14, 28, 28);
    const int textLeft = int(g.dot.right()) + 12;
    const int textWidth = std::max(0, g.edit.left() - 8 - textLeft);
    g.title = QRect(textLeft, row.top() + 9, textWidth, 22);
    g.subtitle = QRect(textLeft, row.top() + 32, textWidth, 18);
    return g;
}

// Reads the colour text as the day list does, but falls back to a fixed colour instead of a theme
// colour.
QColor weeklyColour(const WeeklyTodo& todo) {
    return TodoList::dotColor(todo.color, QColor(0x21, 0x96, 0xF3));
}

class WeeklyRowDelegate : public QStyledItemDelegate {
public:
    // Same pattern as the day list's delegate, without the appear animation.
    WeeklyRowDelegate(TitledListModel<WeeklyTodo>* model, ReorderableListView* view)
        : QStyledItemDelegate(view), m_model(model), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {300, ThemeFonts::grow(kRowHeight)};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.row() >= int(m_model->records().size()))
            return;
        const WeeklyTodo& todo = m_model->records()[std::size_t(index.row())];
        const ColorScheme& s = activeTheme().scheme;
        const WeeklyRowGeometry g = weeklyRowGeometry(option.rect);
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        // The row being dragged gets no press tint; others get onSurface at up to 6 % opacity.
        if (const qreal press = option.state & QStyle::State_Sunken ? 0.0 : m_view->pressLevel(index.row());
            press > 0.0) {
            p->setPen(Qt::NoPen);
            p->setBrush(withOpacity(s.onSurface, 0.06 * press));
            p->drawRoundedRect(QRectF(option.rect).adjusted(1, 1, -1, -1), 10, 10);
        }
        // The dot outline is a fixed colour, not taken from the theme.
        p->setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 1));
        p->setBrush(weeklyColour(todo));
        p->drawEllipse(g.dot.adjusted(0.5, 0.5, -0.5, -0.5));
        QFont title = option.font;
        title.setPixelSize(ThemeFonts::px(15));
        title.setWeight(QFont::Medium);
        p->setFont(title);
        p->setPen(s.onSurface);
        p->drawText(g.title, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(title).elidedText(QString::fromStdString(todo.title), Qt::ElideRight,
                                                   g.title.width()));
        QFont small = option.font;
        small.setPixelSize(ThemeFonts::px(12));
        p->setFont(small);
        p->setPen(s.onSurfaceVariant);
        p->drawText(g.subtitle, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(small).elidedText(WeeklyTodoRules::rowSubtitle(todo), Qt::ElideRight,
                                                   g.subtitle.width()));
        // Icons are drawn 4 px inside their 28 px boxes, so the click zones are larger than the
        // icons.
        PaintedIcon::paint(*p, IconKind::Edit, QRectF(g.edit).adjusted(4, 4, -4, -4),
                           QColor(0x21, 0x96, 0xF3));
        PaintedIcon::paint(*p, IconKind::Delete, QRectF(g.remove).adjusted(4, 4, -4, -4),
                           QColor(0xE5, 0x39, 0x35));
        PaintedIcon::paint(*p, IconKind::DragHandle, g.handle, withOpacity(s.onSurfaceVariant, 0.7));
        // A separator goes under every row but the last and the dragged one, starting at the
        // title's left edge.
        if (index.row() + 1 < int(m_model->records().size()) && !(option.state & QStyle::State_Sunken)) {
            p->setPen(QPen(withOpacity(s.outlineVariant, 0.7), 1));
            p->drawLine(QPointF(g.title.left(), option.rect.bottom() + 0.5),
                        QPointF(option.rect.right() - 8, option.rect.bottom() + 0.5));
        }
        p->restore();
    }

private:
    TitledListModel<WeeklyTodo>* m_model;
    ReorderableListView* m_view;
};

QuickToggleButton* quickButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QuickToggleButton(text, parent);
    button->setObjectName(name);
    return button;
}

QLabel* sectionLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty(ThemeStyleSheet::kRoleProperty, "caption");
    return label;
}

}  // namespace

// ---- edit dialog ----

TimeChoice WeeklyTodoEditDialog::initialChoice(const WeeklyTodo& todo) {
    // A stored start time wins: the row opens in clock mode at its local hour and minute, while
    // the word still fills selectedWord and customWord. With only a time text the row opens in
    // word mode; a word not among the time words opens as the custom entry with the word in its
    // field. With neither, TimeChoice's defaults stand.
    TimeChoice choice;
    const QString word = todo.textTime ? QString::fromStdString(*todo.textTime) : QString();
    if (!word.isEmpty())
        choice.selectedWord = word;
    choice.customWord = word;
    if (todo.startTime) {
        const DateTime local = todo.startTime->toLocal();
        choice.textMode = false;
        choice.timeOn = true;
        choice.hour = local.hour();
        choice.minute = local.minute();
    } else if (todo.textTime) {
        choice.textMode = true;
        // A word of its own shows under "사용자 입력".
        if (!WeeklyTodoRules::timeWords().contains(word))
            choice.selectedWord = QString::fromUtf8(WeeklyTodoRules::kCustomWord);
    }
    return choice;
}

WeeklyTodoEditDialog::WeeklyTodoEditDialog(const WeeklyTodo& todo, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("weeklyTodoEditDialog"));
    setWindowTitle(QStringLiteral("투두 수정"));
    setModal(true);
    // The width is fixed; the content sits in a scroll area with the horizontal bar off, so it
    // only scrolls up and down.
    setFixedWidth(420 + 40);

    auto* content = new QWidget;
    auto* heading = new QLabel(QStringLiteral("투두 수정"), content);
    heading->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    m_title = new QLineEdit(QString::fromStdString(todo.title), content);
    m_title->setObjectName(QStringLiteral("editTitle"));
    m_title->setPlaceholderText(QStringLiteral("할 일 제목"));
    m_days = new DayChips(content);
    m_days->setDays(todo.days);
    // The second argument turns on the mode label.
    m_time = new TimeChoiceRow(content, true);
    m_time->setChoice(initialChoice(todo));

    auto* save = new QPushButton(QStringLiteral("저장"), content);
    save->setObjectName(QStringLiteral("editSave"));
    auto* cancel = new QPushButton(QStringLiteral("취소"), content);
    cancel->setObjectName(QStringLiteral("editCancel"));
    cancel->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    cancel->setStyleSheet(QStringLiteral("color: #E53935; font-weight: 700;"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(heading);
    column->addWidget(sectionLabel(QStringLiteral("할 일 제목"), content));
    column->addWidget(m_title);
    column->addWidget(m_days);
    column->addWidget(m_time);
    column->addLayout(buttons);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Once laid out, the dialog height is the content's size hint plus 4, and the width stays
    // fixed.
    resize(width(), content->sizeHint().height() + 4);

    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Title and custom word come back trimmed; an empty title is passed on as empty, and _applyEdit
// then keeps the stored one.
WeeklyTodoEdit WeeklyTodoEditDialog::result() const {
    WeeklyTodoEdit edit;
    edit.title = m_title->text().trimmed();
    edit.days = m_days->days();
    edit.time = m_time->choice();
    edit.time.customWord = edit.time.customWord.trimmed();
    return edit;
}

// ---- main dialog ----

WeeklyTodoDialog::WeeklyTodoDialog(PlannerEnvironment environment, std::function<void()> onChanged,
                                   QWidget* parent)
    : QDialog(parent), m_env(environment), m_service(environment), m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("weeklyTodoDialog"));
    setWindowTitle(QStringLiteral("위클리 투두 관리"));
    setModal(true);
    resize(520 + 48, 540 + 110);

    auto* heading = new QLabel(QStringLiteral("위클리 투두 관리"), this);
    heading->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    m_time = new TimeChoiceRow(this);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("weeklyTitle"));
    m_title->setPlaceholderText(QStringLiteral("할 일 입력"));
    // Caps the title at 200 characters.
    m_title->setMaxLength(200);
    m_days = new DayChips(this);
    m_weekdays = quickButton(QStringLiteral("평일"), QStringLiteral("weekdaysButton"), this);
    m_weekend = quickButton(QStringLiteral("주말"), QStringLiteral("weekendButton"), this);
    m_everyday = quickButton(QStringLiteral("매일"), QStringLiteral("everydayButton"), this);
    auto* quick = new QHBoxLayout;
    quick->addStretch(1);
    quick->addWidget(m_weekdays);
    quick->addWidget(m_weekend);
    quick->addWidget(m_everyday);
    quick->addStretch(1);

    auto* line = new QFrame(this);
    line->setProperty(ThemeStyleSheet::kRoleProperty, "divider");
    m_list = new ReorderableListView(this);
    m_list->setObjectName(QStringLiteral("weeklyList"));
    m_model = new TitledListModel<WeeklyTodo>(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new WeeklyRowDelegate(m_model, m_list));
    // Checked in order: the handle box widened by 6 px sideways and 10 px up and down, delete,
    // edit, then the dot widened by 6 px; anything else, the title included, is kNone and the
    // click does nothing.
    m_list->setHitTest([](const QRect& row, const QPoint& pos) {
        const WeeklyRowGeometry g = weeklyRowGeometry(row);
        if (g.handle.adjusted(-6, -10, 6, 10).contains(pos))
            return ReorderableListView::kHandle;
        if (g.remove.contains(pos))
            return kPartDelete;
        if (g.edit.contains(pos))
            return kPartEdit;
        if (g.dot.adjusted(-6, -6, 6, 6).contains(pos))
            return kPartDot;
        return ReorderableListView::kNone;
    });
    m_list->setMinimumHeight(120);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("weeklyError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(activeTheme().scheme.error.name()));
    // Hidden until guarded() catches a failure.
    m_error->hide();
    m_add = new QPushButton(QStringLiteral("추가"), this);
    m_add->setObjectName(QStringLiteral("weeklyAdd"));
    m_close = new QPushButton(QStringLiteral("닫기"), this);
    m_close->setObjectName(QStringLiteral("weeklyClose"));
    m_close->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    m_close->setStyleSheet(QStringLiteral("color: #E53935; font-weight: 700;"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    buttons->addWidget(m_add);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(m_time);
    layout->addWidget(m_title);
    layout->addWidget(m_days);
    layout->addLayout(quick);
    layout->addWidget(line);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_error);
    layout->addLayout(buttons);

    // Chip clicks and shortcut clicks both end in refreshQuickButtons, so the shortcut states
    // follow the chips.
    connect(m_days, &DayChips::changed, this, &WeeklyTodoDialog::refreshQuickButtons);
    connect(m_weekdays, &QPushButton::clicked, this, [this] {
        // Each shortcut toggles a copy of the days through WeeklyTodoRules, writes it back with
        // setDays and then refreshes the shortcut states itself.
        auto days = m_days->days();
        WeeklyTodoRules::toggleWeekdays(days);
        m_days->setDays(days);
        refreshQuickButtons();
    });
    connect(m_weekend, &QPushButton::clicked, this, [this] {
        auto days = m_days->days();
        WeeklyTodoRules::toggleWeekend(days);
        m_days->setDays(days);
        refreshQuickButtons();
    });
    connect(m_everyday, &QPushButton::clicked, this, [this] {
        auto days = m_days->days();
        WeeklyTodoRules::toggleEveryday(days);
        m_days->setDays(days);
        refreshQuickButtons();
    });
    // Return in the title field and the add button both call _addTodo.
    connect(m_title, &QLineEdit::returnPressed, this, &WeeklyTodoDialog::_addTodo);
    connect(m_add, &QPushButton::clicked, this, &WeeklyTodoDialog::_addTodo);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &ReorderableListView::rowMoved, this, &WeeklyTodoDialog::_reorderTodos);
    connect(m_list, &ReorderableListView::rowClicked, this, [this](int row, int part) {
        if (part == kPartDot)
            _pickCategory(row);
        else if (part == kPartEdit)
            _editTodo(row);
        else if (part == kPartDelete)
            _deleteTodo(row);
    });

    // Sets the shortcut states for the empty chip set, then loads the list.
    refreshQuickButtons();
    reload();
}

WeeklyTodoDialog::~WeeklyTodoDialog() = default;

// Each shortcut shows active when the rules find the current chip set matches it.
void WeeklyTodoDialog::refreshQuickButtons() {
    const auto& days = m_days->days();
    m_weekdays->setActive(WeeklyTodoRules::weekdaysActive(days));
    m_weekend->setActive(WeeklyTodoRules::weekendActive(days));
    m_everyday->setActive(WeeklyTodoRules::everydayActive(days));
}

void WeeklyTodoDialog::reload() {
    // If loading throws, m_todos and the model both keep their old contents and the error label
    // shows.
    guarded([this] {
        m_todos = m_service.loadTodos();
        m_model->setRecords(m_todos);
    });
}

bool WeeklyTodoDialog::guarded(const std::function<void()>& operation) {
    // Only std::exception is caught; a false return makes callers skip reload() and changed().
    try {
        operation();
        return true;
    } catch (const std::exception& e) {
        logLine(std::string("[WeeklyTodoDialog] ") + e.what());
        m_error->setText(QStringLiteral("저장 실패: ") + QString::fromUtf8(e.what()));
        m_error->show();
        return false;
    }
}

void WeeklyTodoDialog::changed() {
    if (m_onChanged)
        m_onChanged();
}

void WeeklyTodoDialog::_addTodo() {
    const QString title = m_title->text().trimmed();
    // A blank title or no chosen day makes the add a silent no-op.
    if (title.isEmpty() || m_days->days().empty())
        return;
    const TimeChoice& time = m_time->choice();
    std::optional<DateTime> clock;
    QString word;
    // Word mode stores the chosen word and no clock time; clock mode stores the clock time, taken
    // against the current time, together with the word "아무때나".
    if (time.textMode) {
        word = time.timeWord();
    } else {
        clock = time.clockTime(m_env.time().now());
        word = QStringLiteral("아무때나");
    }
    if (!guarded([&] { m_service.addTodo(title.toStdString(), m_days->days(), clock, word.toStdString()); }))
        return;
    reload();
    changed();
    // After a successful add the dialog records "added" and closes, so each opening adds at most
    // one entry.
    m_result = QStringLiteral("added");
    accept();
}

void WeeklyTodoDialog::_editTodo(int row) {
    if (row < 0 || row >= int(m_todos.size()))
        return;
    // A copy, because _applyEdit reloads m_todos while still using this entry's id.
    const WeeklyTodo todo = m_todos[std::size_t(row)];
    std::optional<WeeklyTodoEdit> edit;
    // The editor hook, when set, replaces the modal edit dialog; an empty result, like a cancelled
    // dialog, changes nothing.
    if (editor) {
        edit = editor(todo);
    } else {
        WeeklyTodoEditDialog dialog(todo, this);
        if (dialog.exec() == QDialog::Accepted)
            edit = dialog.result();
    }
    if (edit)
        _applyEdit(todo.id, *edit);
}

void WeeklyTodoDialog::_applyEdit(const std::string& id, const WeeklyTodoEdit& edit) {
    std::optional<DateTime> clock;
    std::optional<std::string> word;
    // Word mode passes a word and no clock time; clock mode passes a clock time and no word.
    if (edit.time.textMode)
        word = edit.time.timeWord().toStdString();
    else
        clock = edit.time.clockTime(m_env.time().now());
    // An emptied title keeps the stored one.
    const std::optional<std::string> title =
        edit.title.isEmpty() ? std::nullopt : std::optional<std::string>(edit.title.toStdString());
    if (!guarded([&] { m_service.updateTodo(id, edit.days, clock, word, title); }))
        return;
    reload();
    changed();
}

void WeeklyTodoDialog::_deleteTodo(int row) {
    if (row < 0 || row >= int(m_todos.size()))
        return;
    const std::string id = m_todos[std::size_t(row)].id;
    // Both calls run in one guarded block: if the first throws, the second is skipped and nothing
    // is reloaded.
    if (!guarded([&] {
            m_service.deleteTodo(id, false);
            m_service.deleteTodo(id, true);
        }))
        return;
    reload();
    changed();
}

// Entries marked deleted are appended after the shown list, so the saved list still holds them.
void WeeklyTodoDialog::storeWithDeleted(std::vector<WeeklyTodo> shown) {
    for (const WeeklyTodo& stored : m_service.loadTodos(true))
        if (stored.deleted)
            shown.push_back(stored);
    m_service.saveTodos(shown);
}

// Same index arithmetic as the day list: from 0 to 3 in [A,B,C] removes A and inserts at 2, giving
// [B,C,A].
void WeeklyTodoDialog::_reorderTodos(int from, int to) {
    const int count = int(m_todos.size());
    if (from < 0 || from >= count || to < 0 || to > count)
        return;
    std::vector<WeeklyTodo> list = m_todos;
    WeeklyTodo moved = list[std::size_t(from)];
    list.erase(list.begin() + from);
    list.insert(list.begin() + (to > from ? to - 1 : to), std::move(moved));
    if (!guarded([&] { storeWithDeleted(std::move(list)); }))
        return;
    reload();
    changed();
}

void WeeklyTodoDialog::_pickCategory(int row) {
    if (row < 0 || row >= int(m_todos.size()))
        return;
    const std::string current = m_todos[std::size_t(row)].color;
    std::optional<std::string> picked;
    // The categoryPicker hook, when set, replaces CategoryPickerDialog; no picked colour leaves
    // the entry as it is.
    if (categoryPicker) {
        picked = categoryPicker(current);
    } else {
        CategoryPickerDialog picker(m_env, QString::fromStdString(current), this);
        if (picker.exec() == QDialog::Accepted)
            picked = picker.pickedColour();
    }
    if (picked)
        _setColour(row, *picked);
}

void WeeklyTodoDialog::_setColour(int row, const std::string& colour) {
    // The row is checked again since _setColour can be called on its own; the whole list, with the
    // new colour, is saved through storeWithDeleted.
    if (row < 0 || row >= int(m_todos.size()))
        return;
    std::vector<WeeklyTodo> list = m_todos;
    list[std::size_t(row)].color = colour;
    if (!guarded([&] { storeWithDeleted(std::move(list)); }))
        return;
    reload();
    changed();
}

}  // namespace lumaplan
