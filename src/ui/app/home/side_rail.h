#pragma once

#include <QWidget>

class QAbstractButton;

namespace lumaplan {


// The narrow column shown when both right-hand panels are collapsed: "투두" / "To-do" at the top and
// "메모" / "メモ" / "Memo" at the bottom, written sideways; each re-opens its panel.
class SideRail : public QWidget {
    Q_OBJECT

public:
    explicit SideRail(QWidget* parent = nullptr);

    QAbstractButton* todoButton() const { return m_todo; }
    QAbstractButton* memoButton() const { return m_memo; }

signals:
    void openTodoRequested();
    void openMemoRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QAbstractButton* m_todo;
    QAbstractButton* m_memo;
};

}  // namespace lumaplan
