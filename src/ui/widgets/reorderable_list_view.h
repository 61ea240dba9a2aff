#pragma once

#include <QHash>
#include <QListView>
#include <QSet>
#include <functional>

class QVariantAnimation;

namespace lumaplan {

// A list whose rows move by their drag handle alone (no long press): pressing the handle picks the
// row up, the row follows the pointer at once with a line where it will land, and releasing reports
// the move. A press and release elsewhere on the same row is a click on a part of that row.
//
// Where the parts of a row are is the delegate's business: the hit test maps a point inside a row's
// rectangle to a part number (kHandle for the drag handle, kNone for nothing, any other number for a
// clickable part). Rows are painted by the delegate; pressedRow() tells it which row to tint.
//
// Row animations, for the delegate to read when it paints: the press tint of a row comes in and goes
// out over kPressMs, easing out (pressLevel()); and, once a key role is set, rows whose key the view
// has not shown before fade in and slide into place over kAppearMs (appearProgress()).
class ReorderableListView : public QListView {
    Q_OBJECT

public:
    static constexpr int kNone = -1;
    static constexpr int kHandle = -2;
    static constexpr int kBody = 0;

    using HitTest = std::function<int(const QRect& rowRect, const QPoint& pos)>;

    static constexpr int kPressMs = 120;
    static constexpr int kAppearMs = 300;

    explicit ReorderableListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    void setHitTest(HitTest hitTest) { m_hitTest = std::move(hitTest); }
    int pressedRow() const { return m_pressedRow; }
    int draggedRow() const { return m_dragRow; }

    // Where a row dropped at a point of the viewport lands: 0 … rowCount, counted before the move.
    int dropIndexAt(const QPoint& viewportPos) const;

    // How far the press tint of a row is in: 0 (none) … 1 (full).
    qreal pressLevel(int row) const;
    QVariantAnimation* pressAnimation() const { return m_pressAnimation; }

    // The model role holding a row's key (text); rows with a key not on show before animate in. -1 (the
    // default) animates nothing.
    void setRowKeyRole(int role);
    // Every row counts as new again (the list now shows another day).
    void forgetShownRows();
    // How far a row has come in: 0 (just shown) … 1 (in place).
    qreal appearProgress(int row) const;
    // The animation bringing a row in, or nullptr when it is in place.
    QVariantAnimation* appearAnimation(int row) const;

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
    void animatePressTo(qreal level);
    QString rowKey(int row) const;
    // Starts the appearance of the rows whose keys were not on show.
    void noticeNewRows();

    HitTest m_hitTest;
    int m_pressedRow = -1;
    int m_pressedPart = kNone;
    int m_dragRow = -1;
    int m_dropIndex = -1;
    QPoint m_dragPos;
    QPoint m_grabOffset;

    QVariantAnimation* m_pressAnimation;
    int m_tintRow = -1;
    qreal m_tintLevel = 0.0;

    int m_keyRole = -1;
    QSet<QString> m_shownKeys;
    QHash<QString, QVariantAnimation*> m_appearing;
};

}  // namespace lumaplan
