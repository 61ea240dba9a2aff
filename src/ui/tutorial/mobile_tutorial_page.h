#pragma once

#include <QDialog>
#include <QPixmap>
#include <QVariantAnimation>

class QLabel;
class QToolButton;

namespace lumaplan {

// The picture tutorial: five full-window pictures ("assets/tutorial/tuto1.png" … "tuto5.png"),
// cropped to cover, with a close button and "2 / 5" at the top and previous / next at the bottom (the
// next button is a check mark on the last page and closes). A picture that cannot be loaded shows a
// black page with "튜토리얼 이미지를 불러올 수 없어요.".
class MobileTutorialPage : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPages = 5;

    explicit MobileTutorialPage(QWidget* parent = nullptr);

    int index() const { return m_index; }
    // Animates to a page over 220 ms (ease out); targets outside 0 … 4 are ignored.
    void _jumpTo(int target);
    void next();
    void previous();
    bool hasPicture(int page) const { return !m_pictures[page].isNull(); }

    QToolButton* closeButton() const { return m_close; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QLabel* pageLabel() const { return m_pageLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    void paintPage(QPainter& painter, int page, double offsetX);

    QPixmap m_pictures[kPages];
    int m_index = 0;
    double m_position = 0;  // the page on show, fractional while moving
    QVariantAnimation m_animation;
    QPoint m_pressPos;
    QToolButton* m_close;
    QLabel* m_pageLabel;
    QToolButton* m_previous;
    QToolButton* m_next;
};

// Opens the tutorial over the parent's window and waits until it is closed.
class MobileTutorial {
public:
    static void show(QWidget* parent);
};

}  // namespace lumaplan
