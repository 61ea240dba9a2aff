#pragma once

#include <QDate>
#include <QFrame>
#include <optional>

class QAction;

namespace lumaplan {

class SubmitTextEdit;

// The floating card of a double click: the day, a field of one to three lines and "취소" / "추가".
// Enter or "추가" submits a text that is not blank (a blank one leaves the card open); "취소", the close
// button, Escape (the action named "_DismissQuickMemoIntent") or a press anywhere outside the card
// dismisses it. It lives in the window, above everything, and is kept 12 inside the window's edges.
class QuickMemoPopup : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 160;

    QuickMemoPopup(const QDate& day, QWidget* window);
    ~QuickMemoPopup() override;

    // Top-left of the card in a window of this size: 8 right of and 8 below the pointer, or centred
    // without one, kept within 12 of the edges.
    static QPoint placement(const QSize& window, const std::optional<QPoint>& pointer);

    QDate day() const { return m_day; }
    SubmitTextEdit* field() const { return m_field; }
    void submit();

signals:
    void submitted(const QDate& day, const QString& text);
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDate m_day;
    SubmitTextEdit* m_field = nullptr;
};

}  // namespace lumaplan
