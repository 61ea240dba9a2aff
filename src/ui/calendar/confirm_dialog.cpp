/*
 * Builds and runs the modal yes/no dialog for a ConfirmRequest: a warning icon and bold title, the
 * wrapped question, and a plain "no" button beside a red "yes" button. It blocks in exec and
 * answers true only when "yes" accepted it; "no" or closing the window rejects it.
 */
#include "ui/calendar/confirm_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/calendar/calendar_theme.h"

namespace lumaplan {

bool askConfirmation(QWidget* parent, const ConfirmRequest& request) {
    QDialog dialog(parent);
    dialog.setWindowTitle(request.title);
    dialog.setObjectName(QStringLiteral("confirmDialog"));
    // The background is taken from the theme on screen when the dialog is built.
    const bool dark = screenTheme().isDark();
    dialog.setStyleSheet(QStringLiteral("QDialog#confirmDialog { background: %1; }")
                             .arg(dark ? MaterialColors::darkDialog.name() : QStringLiteral("#FFFFFF")));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(QStringLiteral("⚠"), &dialog);
    icon->setStyleSheet(QStringLiteral("color: %1; font-size: 22px;").arg(MaterialColors::red.name()));
    titleRow->addWidget(icon);
    auto* title = new QLabel(request.title, &dialog);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(18);
    title->setFont(titleFont);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
    auto* text = new QLabel(request.text, &dialog);
    text->setWordWrap(true);
    // The minimum width keeps short questions from making a narrow box, while long ones wrap.
    text->setMinimumWidth(300);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* no = new QPushButton(request.noText, &dialog);
    no->setObjectName(QStringLiteral("confirmNo"));
    auto* yes = new QPushButton(QStringLiteral("🗑 ") + request.yesText, &dialog);
    yes->setObjectName(QStringLiteral("confirmYes"));
    yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 14px; "
                                      "padding: 8px 16px; }")
                           .arg(MaterialColors::red.name()));
    QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    layout->addLayout(buttons);
    // The dialog and its child widgets are destroyed when this function returns.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace lumaplan
