/*
 * A floating card for typing a quick memo for one day. placement() computes its top-left corner
 * from the window size and an optional pointer position; the constructor builds the header, the
 * text field and the buttons, and installs an application-wide event filter that the destructor
 * removes. Enter in the field and "추가" both go through submit(), which emits submitted only for
 * text that is not blank. "취소", the close button, Escape and presses outside the card all emit
 * dismissed; the card does not close itself in either case.
 */
#include "ui/calendar/quick_memo_popup.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/calendar/calendar_colors.h"
#include "ui/memo/submit_text_edit.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

// Example in an 800×600 window with the pointer at (700, 500): wanted is (708, 508), maxLeft is
// 528 and maxTop is 428, so the card goes to (528, 428). Without a pointer it would be placed at
// (270, 220).
QPoint QuickMemoPopup::placement(const QSize& window, const std::optional<QPoint>& pointer) {
    const QPoint wanted = pointer ? *pointer + QPoint(8, 8)
                                  : QPoint((window.width() - kWidth) / 2, (window.height() - kHeight) / 2);
    // When the window is narrower or shorter than the card plus both margins, the maximum falls
    // back to 12, so clamp still gets a valid range and the card is pinned at 12.
    const int maxLeft = std::max(12, window.width() - kWidth - 12);
    const int maxTop = std::max(12, window.height() - kHeight - 12);
    return {std::clamp(wanted.x(), 12, maxLeft), std::clamp(wanted.y(), 12, maxTop)};
}

QuickMemoPopup::QuickMemoPopup(const QDate& day, QWidget* window) : QFrame(window), m_day(day) {
    setObjectName(QStringLiteral("quickMemoPopup"));
    setFixedWidth(kWidth);
    const bool dark = activeTheme().isDark();
    setStyleSheet(QStringLiteral("QFrame#quickMemoPopup { background: %1; border-radius: 12px; }")
                      .arg(dark ? MaterialColors::darkDialog.name() : QStringLiteral("#FFFFFF")));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 90));
    setGraphicsEffect(shadow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 10, 12);
    auto* header = new QHBoxLayout;
    auto* title =
        new QLabel(QStringLiteral("%1.%2.%3").arg(day.year()).arg(day.month()).arg(day.day()), this);
    title->setObjectName(QStringLiteral("quickMemoDay"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("quickMemoClose"));
    ThemedIcon::set(close, IconKind::Close, IconRole::OnSurfaceVariant, 18);
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QuickMemoPopup::dismissed);
    header->addWidget(close);
    layout->addLayout(header);
    m_field = new SubmitTextEdit(1, 3, this);
    m_field->setObjectName(QStringLiteral("quickMemoField"));
    m_field->setPlaceholderText(QStringLiteral("메모 입력"));
    connect(m_field, &SubmitTextEdit::submitted, this, &QuickMemoPopup::submit);
    layout->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setObjectName(QStringLiteral("quickMemoCancel"));
    connect(cancel, &QPushButton::clicked, this, &QuickMemoPopup::dismissed);
    auto* add = new QPushButton(QStringLiteral("추가"), this);
    add->setObjectName(QStringLiteral("quickMemoAdd"));
    connect(add, &QPushButton::clicked, this, &QuickMemoPopup::submit);
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    layout->addLayout(buttons);

    auto* dismiss = new QAction(this);
    dismiss->setObjectName(QStringLiteral("_DismissQuickMemoIntent"));
    dismiss->setShortcut(QKeySequence(Qt::Key_Escape));
    // WidgetWithChildrenShortcut lets Escape fire while the focus is in the field or on a button
    // of the card, not only on the frame itself.
    dismiss->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(dismiss, &QAction::triggered, this, &QuickMemoPopup::dismissed);
    addAction(dismiss);

    adjustSize();
    // Watching the whole application is what lets the card see presses on widgets outside it; the
    // filter stays until the card is destroyed.
    qApp->installEventFilter(this);
    // The field takes the focus once the card is in the window.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::PopupFocusReason); });
}

QuickMemoPopup::~QuickMemoPopup() {
    qApp->removeEventFilter(this);
}

void QuickMemoPopup::submit() {
    // Blank or whitespace-only text emits nothing, and the card stays as it is.
    const QString text = m_field->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    emit submitted(m_day, text);
}

bool QuickMemoPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only presses in the card's own window count; presses on the card or any of its
        // descendants, and presses in other windows, pass through untouched.
        if (widget != nullptr && widget->window() == window() && widget != this && !isAncestorOf(widget)) {
            const QPoint at = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            // The global press position is mapped into the card, so a press that still falls
            // within the card's rectangle does not dismiss it.
            if (!rect().contains(at)) {
                emit dismissed();
                return true;  // the press only closes the card
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace lumaplan
