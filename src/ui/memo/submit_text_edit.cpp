/*
 * A plain-text field that keeps its height fitted to its wrapped line count and turns Enter into
 * the submitted signal. fitHeight runs on every text change and again when the widget is shown. It
 * counts the layout lines of each block, clamps them to the line range, and fixes the height
 * through heightForLines, and sizeHint then reports that fixed height. keyPressEvent and
 * inputMethodEvent share m_composing, so an Enter pressed while an input method has preedit text
 * is passed on instead of submitting.
 */
#include "ui/memo/submit_text_edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <algorithm>
#include <cmath>

namespace lumaplan {

SubmitTextEdit::SubmitTextEdit(int minLines, int maxLines, QWidget* parent)
    : QPlainTextEdit(parent), m_minLines(minLines), m_maxLines(std::max(minLines, maxLines)) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &SubmitTextEdit::fitHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fitHeight();
}

int SubmitTextEdit::heightForLines(int lines) const {
    // Border and padding around the text: measured once laid out (a style sheet's padding is not
    // among the contents margins), estimated before.
    const QMargins margins = contentsMargins();
    // Once the field is shown and laid out, the frame size is the widget height minus the viewport
    // height. Before that the viewport can be 0 high, so the contents margins plus 2 stand in for
    // it.
    const int chrome = isVisible() && viewport()->height() > 0 ? height() - viewport()->height()
                                                               : margins.top() + margins.bottom() + 2;
    return static_cast<int>(
               std::ceil(lines * fontMetrics().lineSpacing() + 2 * document()->documentMargin())) +
           chrome;
}

void SubmitTextEdit::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    fitHeight();
}

QSize SubmitTextEdit::sizeHint() const {
    return {QPlainTextEdit::sizeHint().width(), height()};
}

QSize SubmitTextEdit::minimumSizeHint() const {
    return {QPlainTextEdit::minimumSizeHint().width(), heightForLines(m_minLines)};
}

void SubmitTextEdit::fitHeight() {
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    const int shown = std::clamp(lines, m_minLines, m_maxLines);
    setFixedHeight(heightForLines(shown));
    // The scroll bar is allowed only when the text outgrows maxLines; with 1..3 and 5 wrapped
    // lines the height stays at 3 lines and the rest scrolls.
    setVerticalScrollBarPolicy(lines > m_maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void SubmitTextEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier) && !m_composing) {
        emit submitted();
        event->accept();
        return;
    }
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter inserts the break by hand, so the base class never sees it as a plain Enter.
        textCursor().insertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SubmitTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    m_composing = !event->preeditString().isEmpty();
    QPlainTextEdit::inputMethodEvent(event);
}

}  // namespace lumaplan
