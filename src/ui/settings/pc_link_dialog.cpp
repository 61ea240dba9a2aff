/*
 * A modal dialog that collects a link key and an optional nickname. Link accepts and Cancel
 * rejects. input() reads both fields as typed, and ask runs the dialog and returns that input only
 * when it was accepted.
 */
#include "ui/settings/pc_link_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/theme/theme_style_sheet.h"

namespace lumaplan {

PcLinkDialog::PcLinkDialog(QWidget* parent)
    : QDialog(parent),
      m_key(new QLineEdit(this)),
      m_nickname(new QLineEdit(this)),
      m_link(new QPushButton(tr("Link"), this)),
      m_cancel(new QPushButton(tr("Cancel"), this)) {
    setObjectName(QStringLiteral("pcLinkDialog"));
    setWindowTitle(tr("Mobile data link"));
    setModal(true);
    auto* title = new QLabel(tr("Mobile data link"), this);
    title->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    auto* text = new QLabel(tr("Enter the link key issued in the mobile app."), this);
    text->setWordWrap(true);
    m_key->setObjectName(QStringLiteral("linkKeyField"));
    m_key->setPlaceholderText(tr("Link key (required)"));
    // The key field takes at most 256 characters.
    m_key->setMaxLength(256);
    m_key->setClearButtonEnabled(true);
    m_nickname->setObjectName(QStringLiteral("linkNicknameField"));
    m_nickname->setPlaceholderText(tr("Nickname (optional)"));
    m_nickname->setMaxLength(kNicknameLength);
    m_link->setObjectName(QStringLiteral("linkDialogLink"));
    m_link->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("linkDialogCancel"));
    m_cancel->setProperty(ThemeStyleSheet::kRoleProperty, "text");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_link);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(m_key);
    layout->addWidget(m_nickname);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // Link accepts without any check, so an empty key, or one with spaces around it, reaches the
    // caller as typed.
    connect(m_link, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

PcLinkInput PcLinkDialog::input() const {
    // The text is not trimmed; checking and trimming are left to the caller.
    return PcLinkInput{m_key->text(), m_nickname->text()};
}

std::optional<PcLinkInput> PcLinkDialog::ask(QWidget* parent) {
    PcLinkDialog dialog(parent);
    // Cancel, Escape and closing the window all give a rejected result, and so none.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.input();
}

}  // namespace lumaplan
