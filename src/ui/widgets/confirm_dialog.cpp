/*
 * Builds the modal yes/no dialog and runs it. makeConfirmDialog lays out a heading row, a wrapping
 * body text and a right-aligned pair of buttons, with no wired to reject and yes to accept. The
 * destructive flag adds the warning icon, the red yes button and, in the dark theme, the darker
 * background. Both askToConfirm overloads build the dialog, run it with exec() and turn its result
 * into a bool.
 */
#include "ui/widgets/confirm_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

std::unique_ptr<QDialog> makeConfirmDialog(QWidget* parent, const ConfirmRequest& request) {
    const QString& title = request.title;
    const bool destructive = request.destructive;
    // The unique_ptr owns the dialog, and every label, button and layout below is a child of it,
    // so all of them are deleted with it.
    auto owned = std::make_unique<QDialog>(parent);
    QDialog& dialog = *owned;
    dialog.setObjectName(QStringLiteral("confirmDialog"));
    dialog.setWindowTitle(title);
    dialog.setModal(true);
    // Passing the dialog makes this the dialog's top-level layout; the heading row and the button
    // row are nested inside it.
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 22, 20, 16);
    layout->setSpacing(14);
    const ColorScheme& scheme = activeTheme().scheme;
    if (destructive && activeTheme().isDark())
        dialog.setStyleSheet(QStringLiteral("QDialog#confirmDialog { background: #1E1E1E; }"));
    auto* heading = new QLabel(title, &dialog);
    heading->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(10);
    if (destructive) {
        auto* warning = new QLabel(&dialog);
        warning->setObjectName(QStringLiteral("confirmWarning"));
        warning->setPixmap(PaintedIcon::icon(IconKind::Warning, scheme.error, 24).pixmap(24, 24));
        headingRow->addWidget(warning);
    }
    // Stretch 1 gives the heading the spare width, so the warning icon, added first, keeps its 24
    // px at the left.
    headingRow->addWidget(heading, 1);
    auto* body = new QLabel(request.text, &dialog);
    body->setWordWrap(true);
    // Kept between 300 and 420 px, a long text wraps onto more lines instead of widening the
    // dialog.
    body->setMinimumWidth(300);
    body->setMaximumWidth(420);
    layout->addLayout(headingRow);
    layout->addWidget(body);
    auto* no = new QPushButton(request.noText, &dialog);
    no->setObjectName(QStringLiteral("confirmNo"));
    no->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    auto* yes = new QPushButton(request.yesText, &dialog);
    yes->setObjectName(QStringLiteral("confirmYes"));
    if (destructive) {
        yes->setIcon(PaintedIcon::icon(IconKind::Delete, scheme.onError, 18));
        // The scheme's colours go into the style sheet as #rrggbb text when the dialog is built.
        yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; font-weight: 700; }")
                               .arg(scheme.error.name(), scheme.onError.name()));
    } else {
        yes->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    }
    auto* buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right, with yes last, at the far edge.
    buttons->addStretch(1);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    layout->addLayout(buttons);
    QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    return owned;
}

bool askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& noText,
                  const QString& yesText, bool destructive) {
    // exec() runs its own event loop until a button or closing the window ends it; closing counts
    // as a reject, so only the yes button gives true. The temporary unique_ptr deletes the dialog
    // once the comparison is done.
    return makeConfirmDialog(parent, ConfirmRequest{title, text, noText, yesText, destructive})->exec() ==
           QDialog::Accepted;
}

bool askToConfirm(QWidget* parent, const ConfirmRequest& request) {
    // Passes the request's fields to the other overload, which builds a new request from them.
    return askToConfirm(parent, request.title, request.text, request.noText, request.yesText,
                        request.destructive);
}

}  // namespace lumaplan
