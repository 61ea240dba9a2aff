/*
 * Implements the list view that handles left-button presses itself. A press finds its row and part
 * through the hit test, and a press on the handle starts a drag held in m_dragRow, m_dragPos,
 * m_grabOffset and m_dropIndex. The release then emits rowMoved or rowClicked, and endPress clears
 * that state. One shared animation drives the press tint through m_tintLevel for m_tintRow.
 * noticeNewRows, hooked to the model's reset, insert and data-change signals, gives rows with
 * unseen keys an appearance animation kept in m_appearing by key. paintEvent draws the list and,
 * during a drag, the landing line and the lifted row on top.
 */
#include "ui/widgets/reorderable_list_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include "ui/widgets/animate.h"

namespace lumaplan {

// Selection, built-in drag and drop and editing are turned off because the mouse handlers below do
// press, click and move themselves; mouse tracking lets mouseMoveEvent set the open-hand cursor
// over a handle with no button held.
ReorderableListView::ReorderableListView(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);

    m_pressAnimation = new QVariantAnimation(this);
    m_pressAnimation->setDuration(kPressMs);
    m_pressAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // Each step stores the level and repaints, so a delegate calling pressLevel while painting
    // sees the current value.
    connect(m_pressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_tintLevel = value.toReal();
        viewport()->update();
    });
}

// The old model is disconnected first so it no longer triggers noticeNewRows; a null model leaves
// nothing connected.
void ReorderableListView::setModel(QAbstractItemModel* model) {
    if (QAbstractItemModel* old = this->model()) {
        disconnect(old, &QAbstractItemModel::modelReset, this, &ReorderableListView::noticeNewRows);
        disconnect(old, &QAbstractItemModel::rowsInserted, this, &ReorderableListView::noticeNewRows);
        disconnect(old, &QAbstractItemModel::dataChanged, this, &ReorderableListView::noticeNewRows);
    }
    QListView::setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &ReorderableListView::noticeNewRows);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ReorderableListView::noticeNewRows);
    // dataChanged is watched too, so a row whose key changes in place counts as new; noticeNewRows
    // then runs once for the rows the new model already has.
    connect(model, &QAbstractItemModel::dataChanged, this, &ReorderableListView::noticeNewRows);
    noticeNewRows();
}

// Only m_tintRow carries a tint, and endPress leaves m_tintRow set, so the fade-out after a
// release still shows on the last pressed row until the next press moves it.
qreal ReorderableListView::pressLevel(int row) const {
    return row >= 0 && row == m_tintRow ? m_tintLevel : 0.0;
}

void ReorderableListView::animatePressTo(qreal level) {
    animateFromTo(*m_pressAnimation, m_tintLevel, level);
}

// With a model set, every row whose key is not yet in m_shownKeys starts appearing at once.
void ReorderableListView::setRowKeyRole(int role) {
    m_keyRole = role;
    noticeNewRows();
}

// Nothing animates here; the next model signal finds every row present fresh, apart from keys
// already appearing.
void ReorderableListView::forgetShownRows() {
    m_shownKeys.clear();
}

// An empty key when there is no key role, no model or a negative row; the key is read from column
// 0 under the root index.
QString ReorderableListView::rowKey(int row) const {
    if (m_keyRole < 0 || !model() || row < 0)
        return {};
    return model()->index(row, 0, rootIndex()).data(m_keyRole).toString();
}

// m_appearing is looked up by key, not row number, so the animation follows a row that moves.
QVariantAnimation* ReorderableListView::appearAnimation(int row) const {
    return m_appearing.value(rowKey(row), nullptr);
}

qreal ReorderableListView::appearProgress(int row) const {
    const QVariantAnimation* animation = appearAnimation(row);
    return animation ? animation->currentValue().toReal() : 1.0;
}

// Rows sharing a key share one entry in both m_shownKeys and m_appearing.
void ReorderableListView::noticeNewRows() {
    if (m_keyRole < 0 || !model())
        return;
    QSet<QString> keys;
    QStringList fresh;
    const int count = model()->rowCount(rootIndex());
    for (int row = 0; row < count; ++row) {
        const QString key = rowKey(row);
        keys.insert(key);
        // A key that is already appearing gets no second animation, so a dataChanged during the
        // fade does not restart it.
        if (!m_shownKeys.contains(key) && !m_appearing.contains(key))
            fresh.append(key);
    }
    // A row that leaves and comes back later is new again.
    m_shownKeys = keys;
    if (fresh.isEmpty())
        return;
    // The rows that come in together share one animation.
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(kAppearMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    for (const QString& key : fresh)
        m_appearing.insert(key, animation);
    connect(animation, &QVariantAnimation::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // Each key still mapped to this animation is erased, so those rows report progress 1.0; erase
    // returns the next iterator, which keeps the loop valid.
    connect(animation, &QVariantAnimation::finished, this, [this, animation] {
        for (auto it = m_appearing.begin(); it != m_appearing.end();)
            it = it.value() == animation ? m_appearing.erase(it) : std::next(it);
        animation->deleteLater();
        viewport()->update();
    });
    animation->start();
}

// Without a hit test every point inside a row is kBody, so no press ever finds a handle and no
// drag starts.
int ReorderableListView::partAt(const QPoint& pos, int* row) const {
    const QModelIndex index = indexAt(pos);
    *row = index.isValid() ? index.row() : -1;
    if (!index.isValid())
        return kNone;
    return m_hitTest ? m_hitTest(visualRect(index), pos) : kBody;
}

// Returns the first row whose vertical centre lies below the point; with rows 40 px high at y 0,
// 40, 80 the QRect centres are 19, 59, 99, so y 50 gives 1 and y 110 gives 3 (the row count).
int ReorderableListView::dropIndexAt(const QPoint& pos) const {
    if (!model())
        return 0;
    const int count = model()->rowCount(rootIndex());
    for (int row = 0; row < count; ++row) {
        const QRect rect = visualRect(model()->index(row, 0, rootIndex()));
        if (pos.y() < rect.center().y())
            return row;
    }
    return count;
}

void ReorderableListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    int row = -1;
    const int part = partAt(event->position().toPoint(), &row);
    // A left press outside every row, or on a part the hit test calls kNone, is accepted and does
    // nothing.
    if (row < 0 || part == kNone) {
        event->accept();
        return;
    }
    m_pressedRow = row;
    m_pressedPart = part;
    m_tintRow = row;
    animatePressTo(1.0);
    if (part == kHandle) {
        m_dragRow = row;
        m_dragPos = event->position().toPoint();
        // The offset from the row's top-left to the pointer keeps the lifted row at the same place
        // under the pointer; paintEvent uses only its y.
        m_grabOffset = m_dragPos - visualRect(model()->index(row, 0, rootIndex())).topLeft();
        // Starting at the row's own index puts the landing line on its own top before the pointer
        // moves.
        m_dropIndex = row;
        setCursor(Qt::ClosedHandCursor);
    }
    viewport()->update();
    event->accept();
}

void ReorderableListView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_dragRow >= 0) {
        m_dragPos = pos;
        m_dropIndex = dropIndexAt(pos);
        // Keep the row in reach near the edges of a long list.
        if (pos.y() < 16)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - 8);
        else if (pos.y() > viewport()->height() - 16)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + 8);
        viewport()->update();
        event->accept();
        return;
    }
    // Hovering only updates the cursor; a drag is never started from a move.
    if (!(event->buttons() & Qt::LeftButton)) {
        int row = -1;
        setCursor(partAt(pos, &row) == kHandle ? Qt::OpenHandCursor : Qt::ArrowCursor);
    }
    event->accept();
}

void ReorderableListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // The press state is copied because endPress clears it before it is used.
    const int dragRow = m_dragRow;
    const int pressedRow = m_pressedRow;
    const int pressedPart = m_pressedPart;
    endPress();
    if (dragRow >= 0) {
        // With dragRow 2, to 2 or 3 lands the row where it already is and emits nothing; to 0
        // moves it to the top, and to = rowCount to the end.
        const int to = dropIndexAt(pos);
        // Dropping a row just above or below itself leaves the order as it was.
        if (to != dragRow && to != dragRow + 1)
            emit rowMoved(dragRow, to);
    } else if (pressedRow >= 0) {
        int row = -1;
        const int part = partAt(pos, &row);
        // A click needs the release on the same row and the same part as the press; releasing over
        // another part cancels it.
        if (row == pressedRow && part == pressedPart)
            emit rowClicked(row, part);
    }
    event->accept();
}

void ReorderableListView::leaveEvent(QEvent* event) {
    // A press without a drag ends when the pointer leaves, so its later release clicks nothing; a
    // drag continues.
    if (m_dragRow < 0 && m_pressedRow >= 0)
        endPress();
    QListView::leaveEvent(event);
}

void ReorderableListView::endPress() {
    // The tint fades only when a press was active; the drag fields reset, so paintEvent stops
    // drawing the overlay.
    if (m_pressedRow >= 0)
        animatePressTo(0.0);
    m_pressedRow = -1;
    m_pressedPart = kNone;
    m_dragRow = -1;
    m_dropIndex = -1;
    unsetCursor();
    viewport()->update();
}

void ReorderableListView::paintEvent(QPaintEvent* event) {
    // The base pass paints every row, including the dragged one in its old place; the overlay is
    // drawn only while dragging.
    QListView::paintEvent(event);
    if (m_dragRow < 0 || !model())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor accent = palette().color(QPalette::Highlight);
    // The landing line.
    const int count = model()->rowCount(rootIndex());
    // The line sits on the top of the row at the drop index, one pixel below the last row's bottom
    // when dropping at the end, and at 0 in an empty list.
    int y = 0;
    if (m_dropIndex < count)
        y = visualRect(model()->index(m_dropIndex, 0, rootIndex())).top();
    else if (count > 0)
        y = visualRect(model()->index(count - 1, 0, rootIndex())).bottom() + 1;
    painter.setPen(QPen(accent, 2.0));
    painter.drawLine(QPointF(8, y), QPointF(viewport()->width() - 8, y));
    painter.setBrush(accent);
    painter.drawEllipse(QPointF(8, y), 3.5, 3.5);
    // The row itself, lifted, following the pointer.
    const QModelIndex index = model()->index(m_dragRow, 0, rootIndex());
    QRect rect = visualRect(index);
    // Only the vertical position follows the pointer; the lifted row keeps its own x.
    rect.moveTop(m_dragPos.y() - m_grabOffset.y());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = rect;
    // The lifted copy is marked sunken in the style option handed to the delegate.
    option.state |= QStyle::State_Sunken;
    // Opaque: the rows beneath never show through, with or without a compositor.
    QColor lifted = palette().color(QPalette::Base);
    lifted.setAlpha(255);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1.0));
    painter.setBrush(lifted);
    // An opaque rounded card, inset 2 px at the sides and 1 px top and bottom, is painted under
    // the delegate's drawing of the row.
    painter.drawRoundedRect(QRectF(rect).adjusted(2, 1, -2, -1), 10, 10);
    itemDelegateForIndex(index)->paint(&painter, option, index);
}

}  // namespace lumaplan
