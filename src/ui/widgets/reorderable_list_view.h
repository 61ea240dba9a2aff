#pragma once

#include <QListView>
#include <functional>

namespace lumaplan {

// A list whose rows move by their drag handle alone (no long press): pressing the handle picks the
// row up, the row follows the pointer at once with a line where it will land, and releasing reports
// the move. A press and release elsewhere on the same row is a click on a part of that row.
//
// Where the parts of a row are is the delegate's business: the hit test maps a point inside a row's
// rectangle to a part number (kHandle for the drag handle, kNone for nothing, any other number for a
// clickable part). Rows are painted by the delegate; pressedRow() tells it which row to tint.
class ReorderableListView : public QListView {
    Q_OBJECT

public:
    static constexpr int kNone = -1;
    static constexpr int kHandle = -2;
    static constexpr int kBody = 0;

    using HitTest = std::function<int(const QRect& rowRect, const QPoint& pos)>;

    explicit ReorderableListView(QWidget* parent = nullptr);

    void setHitTest(HitTest hitTest) { m_hitTest = std::move(hitTest); }
    int pressedRow() const { return m_pressedRow; }
    int draggedRow() const { return m_dragRow; }

    // Where a row dropped at a point of the viewport lands: 0 … rowCount, counted before the move.
    int dropIndexAt(const QPoint& viewportPos) const;

signals:
    void rowClicked(int row, int part);
    // from and to are both counted in the list before the move; to may be rowCount.
    void rowMoved(int from, int to);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int partAt(const QPoint& viewportPos, int* row) const;
    void endPress();

    HitTest m_hitTest;
    int m_pressedRow = -1;
    int m_pressedPart = kNone;
    int m_dragRow = -1;
    int m_dropIndex = -1;
    QPoint m_dragPos;
    QPoint m_grabOffset;
};

}  // namespace lumaplan
