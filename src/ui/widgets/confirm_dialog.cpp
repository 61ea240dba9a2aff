#include "ui/widgets/confirm_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

bool askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& noText,
                  const QString& yesText, bool destructive) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("confirmDialog"));
    dialog.setWindowTitle(title);
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 22, 20, 16);
    layout->setSpacing(14);
    auto* heading = new QLabel(title, &dialog);
    heading->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    auto* body = new QLabel(text, &dialog);
    body->setWordWrap(true);
    body->setMinimumWidth(300);
    body->setMaximumWidth(420);
    layout->addWidget(heading);
    layout->addWidget(body);
    auto* no = new QPushButton(noText, &dialog);
    no->setObjectName(QStringLiteral("confirmNo"));
    no->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    auto* yes = new QPushButton(yesText, &dialog);
    yes->setObjectName(QStringLiteral("confirmYes"));
    yes->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    if (destructive)
        yes->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(activeTheme().scheme.error.name()));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    layout->addLayout(buttons);
    QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace lumaplan
