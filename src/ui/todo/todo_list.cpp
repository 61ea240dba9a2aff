#include "ui/todo/todo_list.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/records/color_category.h"
#include "ui/l10n/time_of_day.h"
#include "ui/theme/theme_fonts.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/reorderable_list_view.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// Base row height before text scaling; rowHeight() passes it through ThemeFonts::grow, and
// sizeHint gives that height to every row.
constexpr int kRowHeight = 48;
constexpr int kDotSize = 14;
constexpr int kDotGap = 10;
constexpr int kTimeWidth = 70;
constexpr int kHandleGap = 6;
constexpr int kHandleSize = 22;
constexpr int kSideInset = 6;
// Distance from the row's left edge where the separator starts; the dot spans 6 to 20, so the line
// runs under the time and title but not the dot.
constexpr int kSeparatorStart = 70;
// How far below its place a new row starts.
constexpr qreal kAppearSlide = 14.0;

// Parts of a row (ReorderableListView's part numbers).
constexpr int kRowBody = ReorderableListView::kBody;

// Rectangles of one row's parts, used both for painting and for hit testing.
struct RowGeometry {
    QRectF dot;
    QRect time;
    QRect title;
    QRect handle;
};

// The dot, time column and title go left to right from the inset, and the handle is pinned to the
// right edge. For a row 400 wide at x 0: dot 6..20, time 30..99, title starts at 99 + 1 + 8 = 108,
// handle left is 399 - 6 - 22 = 371, and title width is 371 - 6 - 108 = 257.
RowGeometry rowGeometry(const QRect& row) {
    RowGeometry g;
    const int cy = row.center().y();
    const int x0 = row.left() + kSideInset;
    g.dot = QRectF(x0, cy - kDotSize / 2.0, kDotSize, kDotSize);
    g.time = QRect(x0 + kDotSize + kDotGap, row.top(), kTimeWidth, row.height());
    g.handle = QRect(row.right() - kSideInset - kHandleSize, cy - kHandleSize / 2, kHandleSize, kHandleSize);
    const int titleLeft = g.time.right() + 1 + 8;
    // Clamped at zero so a very narrow row gets an empty title box instead of a negative width.
    g.title =
        QRect(titleLeft, row.top(), std::max(0, g.handle.left() - kHandleGap - titleLeft), row.height());
    return g;
}

// A missing text and a whitespace-only text both come out empty.
QString trimmed(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text).trimmed() : QString();
}

// Paints each row from the model's record at the index's row rather than from index data.
class TodoRowDelegate : public QStyledItemDelegate {
public:
    TodoRowDelegate(TitledListModel<Todo>* model, ReorderableListView* view)
        : QStyledItemDelegate(view), m_model(model), m_view(view) {}

    // The width is nominal; every row gets the same scaled height.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(200, TodoList::rowHeight());
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Theme& theme = activeTheme();
        const ColorScheme& s = theme.scheme;
        const auto& todos = m_model->records();
        // An index past the end of the records paints nothing.
        if (index.row() >= int(todos.size()))
            return;
        const Todo& todo = todos[std::size_t(index.row())];
        const QRect row = option.rect;
        const RowGeometry g = rowGeometry(row);
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        // The sunken state marks the row being dragged: it skips the appear animation, the press
        // tint and the separator.
        const bool lifted = option.state & QStyle::State_Sunken;
        // A row new to the list fades in while it slides up into place.
        if (const qreal appear = lifted ? 1.0 : m_view->appearProgress(index.row()); appear < 1.0) {
            // At appear 0.5 the row is drawn at half opacity and 7 px low (0.5 × 14).
            p->setOpacity(p->opacity() * appear);
            p->translate(0, (1.0 - appear) * kAppearSlide);
        }
        // The press tint is onSurface at up to 8 % opacity, scaled by the view's press level for
        // this row.
        if (const qreal press = lifted ? 0.0 : m_view->pressLevel(index.row()); press > 0.0) {
            p->setPen(Qt::NoPen);
            p->setBrush(withOpacity(s.onSurface, 0.08 * press));
            p->drawRoundedRect(QRectF(row).adjusted(1, 1, -1, -1), 10, 10);
        }
        // Separator under every row but the last.
        if (!lifted && index.row() + 1 < int(todos.size())) {
            p->setPen(QPen(withOpacity(s.outline, theme.isDark() ? 0.25 : 0.45), 0.5));
            p->drawLine(QPointF(row.left() + kSeparatorStart, row.bottom() + 0.5),
                        QPointF(row.right(), row.bottom() + 0.5));
        }
        // Dot.
        const QColor fallback = s.tertiary.isValid() ? s.tertiary : s.secondary;
        p->setPen(QPen(withOpacity(s.outline, 0.7), 1.0));
        // The fill comes from the to-do's colour text, or from the scheme's tertiary colour, or
        // secondary when tertiary is not valid.
        p->setBrush(TodoList::dotColor(todo.color, fallback));
        p->drawEllipse(g.dot.adjusted(0.5, 0.5, -0.5, -0.5));
        // Time label.
        QFont timeFont = option.font;
        // The time text is elided to the 70 px column so a long time word never runs into the
        // title.
        timeFont.setPixelSize(ThemeFonts::px(12));
        timeFont.setWeight(QFont::Medium);
        p->setFont(timeFont);
        p->setPen(s.onSurfaceVariant);
        const QFontMetrics timeMetrics(timeFont);
        p->drawText(g.time, Qt::AlignVCenter | Qt::AlignLeft,
                    timeMetrics.elidedText(TodoList::timeLabel(todo), Qt::ElideRight, g.time.width()));
        // Title.
        QFont titleFont = option.font;
        titleFont.setPixelSize(ThemeFonts::px(15));
        // A done row gets normal weight, a strike-out line and the secondary colour.
        titleFont.setWeight(todo.isDone ? QFont::Normal : QFont::Medium);
        titleFont.setStrikeOut(todo.isDone);
        p->setFont(titleFont);
        p->setPen(todo.isDone ? s.secondary : s.onSurface);
        const QFontMetrics titleMetrics(titleFont);
        p->drawText(
            g.title, Qt::AlignVCenter | Qt::AlignLeft,
            titleMetrics.elidedText(QString::fromStdString(todo.title), Qt::ElideRight, g.title.width()));
        // Drag handle.
        PaintedIcon::paint(*p, IconKind::DragHandle, g.handle, withOpacity(s.onSurfaceVariant, 0.7));
        // restore() undoes the opacity and translation, so the next row is painted unaffected.
        p->restore();
    }

private:
    TitledListModel<Todo>* m_model;
    ReorderableListView* m_view;
};

}  // namespace

int TodoList::rowHeight() {
    return ThemeFonts::grow(kRowHeight);
}

// Delegates with no to-dos and no handler; clicks and drags are dropped until setChangeHandler
// gives one.
TodoList::TodoList(QWidget* parent) : TodoList({}, {}, parent) {}

TodoList::TodoList(std::vector<Todo> todos, ChangeHandler onChanged, QWidget* parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)) {
    // The lambda gives each record its key, rowKey(); the view is told to read row keys from
    // Qt::UserRole.
    m_model =
        new TitledListModel<Todo>(this, [](const Todo& todo) { return QVariant(TodoList::rowKey(todo)); });
    m_view = new ReorderableListView(this);
    m_view->setObjectName(QStringLiteral("todoListView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new TodoRowDelegate(m_model, m_view));
    m_view->setRowKeyRole(Qt::UserRole);
    // The handle box widened by 6 px each side and 8 px up and down is the grab zone; everything
    // left of it is the body. With the 400-wide row, x below 365 is body, 365..398 near the
    // handle's middle grabs, and that column above or below the box is kNone.
    m_view->setHitTest([](const QRect& row, const QPoint& pos) {
        const RowGeometry g = rowGeometry(row);
        if (g.handle.adjusted(-6, -8, 6, 8).contains(pos))
            return ReorderableListView::kHandle;
        return pos.x() < g.handle.left() - kHandleGap ? kRowBody : ReorderableListView::kNone;
    });
    // Any click on the body inverts that row's done mark; the row is checked against the records
    // in case the list changed.
    connect(m_view, &ReorderableListView::rowClicked, this, [this](int row, int) {
        const auto& list = m_model->records();
        if (row < 0 || row >= int(list.size()))
            return;
        _toggleTodoDoneById(list[std::size_t(row)].id, !list[std::size_t(row)].isDone);
    });
    connect(m_view, &ReorderableListView::rowMoved, this,
            [this](int from, int to) { _reorderTodos(from, to); });

    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("todoListEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);

    // Page 0 is the list and page 1 the empty label; showCurrentState picks between them.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_empty);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    // retranslate fills in the empty label's text and style first, so whichever page setTodos
    // shows is complete.
    retranslate();
    setTodos(std::move(todos));
}

TodoList::~TodoList() = default;

// Setting the same key does nothing, so only a real change makes the view forget which rows it has
// shown.
void TodoList::setListKey(const QString& key) {
    if (key == m_listKey)
        return;
    m_listKey = key;
    m_view->forgetShownRows();
}

void TodoList::setTodos(std::vector<Todo> todos) {
    m_model->setRecords(std::move(todos));
    showCurrentState();
}

const std::vector<Todo>& TodoList::todos() const {
    return m_model->records();
}

void TodoList::showCurrentState() {
    m_stack->setCurrentWidget(m_model->records().empty() ? static_cast<QWidget*>(m_empty) : m_view);
}

// Only the first to-do with the id is changed, and only in a copy; without a handler the change is
// lost.
void TodoList::_toggleTodoDoneById(const std::string& id, bool done) {
    std::vector<Todo> copy = m_model->records();
    for (Todo& todo : copy) {
        if (todo.id == id) {
            todo.isDone = done;
            if (m_onChanged)
                m_onChanged(std::move(copy));
            return;
        }
    }
}

// Example: from 1 to 3 in [A,B,C,D] removes B, giving [A,C,D], then inserts at 2, giving
// [A,C,B,D]. With to equal to the count, the row goes to the end.
void TodoList::_reorderTodos(int from, int to) {
    std::vector<Todo> copy = m_model->records();
    const int count = int(copy.size());
    // Positions out of range leave the list alone and the handler is not called.
    if (from < 0 || from >= count || to < 0 || to > count)
        return;
    Todo moved = std::move(copy[std::size_t(from)]);
    copy.erase(copy.begin() + from);
    const int insertAt = to > from ? to - 1 : to;
    copy.insert(copy.begin() + insertAt, std::move(moved));
    if (m_onChanged)
        m_onChanged(std::move(copy));
}

QColor TodoList::dotColor(const std::optional<std::string>& text, const QColor& fallback) {
    // An unreadable colour text, like a missing one, gives the fallback.
    const auto argb = text ? ColorCategory::readTodoColor(*text) : std::nullopt;
    return argb ? QColor::fromRgba(static_cast<QRgb>(*argb)) : fallback;
}

// A due time wins over the time text and is shown in local hours and minutes.
QString TodoList::timeLabel(const Todo& todo) {
    if (todo.dueTime) {
        const DateTime local = todo.dueTime->toLocal();
        return TimeOfDay::format(local.hour(), local.minute());
    }
    const QString text = trimmed(todo.textTime);
    if (!text.isEmpty())
        return text;
    return tr("Anytime");
}

// The key changes whenever the id or the colour changes.
QString TodoList::rowKey(const Todo& todo) {
    return QStringLiteral("todo-%1-%2")
        .arg(QString::fromStdString(todo.id),
             todo.color ? QString::fromStdString(*todo.color) : QStringLiteral("none"));
}

void TodoList::changeEvent(QEvent* event) {
    // A palette change also runs retranslate because the empty label's colour is set from the
    // theme by a style sheet.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
    QWidget::changeEvent(event);
}

void TodoList::retranslate() {
    m_empty->setText(tr("No to-dos for today."));
    ThemeFonts::setTextSize(m_empty, 15);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(activeTheme().scheme.onSurfaceVariant.name()));
    // Repaints all rows so translated time labels and theme colours take effect.
    m_model->refreshAll();
}

}  // namespace lumaplan
