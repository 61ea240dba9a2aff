#pragma once

#include <QPlainTextEdit>

namespace lumaplan {

// A plain text field of a few lines that submits on Enter. Shift+Enter inserts a line break, and
// Enter while an input method is composing goes to the input method. The field grows with its text
// from minLines to maxLines, then scrolls.
class SubmitTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit SubmitTextEdit(int minLines = 1, int maxLines = 3, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int heightForLines(int lines) const;
    void fitHeight();

    int m_minLines;
    int m_maxLines;
    bool m_composing = false;
};

}  // namespace lumaplan
