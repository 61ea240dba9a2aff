/*
 * Shows the mobile version's address in a modal dialog and records which of Close, Copy or Open
 * was pressed. Copy and Open set m_choice and accept. Close, Escape and closing the window reject
 * and leave the default, Close. ask runs the dialog to the end and returns that choice, leaving
 * copying and opening to the caller.
 */
#include "ui/settings/mobile_version_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

MobileVersionDialog::MobileVersionDialog(const QString& address, QWidget* parent)
    : QDialog(parent),
      m_close(new QPushButton(tr("Close"), this)),
      m_copy(new QPushButton(tr("Copy"), this)),
      m_open(new QPushButton(tr("Open"), this)) {
    setObjectName(QStringLiteral("mobileVersionDialog"));
    // The title and the text are fixed Korean strings not passed through tr(), so they stay the
    // same in every language.
    setWindowTitle(QStringLiteral("모바일 버전"));
    setModal(true);
    auto* title = new QLabel(QStringLiteral("모바일 버전"), this);
    title->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    auto* text = new QLabel(QStringLiteral("모바일 버전 링크를 복사하거나 열 수 있습니다."), this);
    text->setWordWrap(true);
    auto* link = new QLabel(address, this);
    link->setObjectName(QStringLiteral("mobileVersionAddress"));
    link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    link->setWordWrap(true);
    // The address box takes the active theme's colours once, at construction; a later theme change
    // does not restyle it.
    const ColorScheme& s = activeTheme().scheme;
    link->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; padding: 12px; }")
            .arg(s.surfaceContainerHighest.name(), s.onSurface.name()));
    m_close->setObjectName(QStringLiteral("mobileVersionClose"));
    m_close->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    m_copy->setObjectName(QStringLiteral("mobileVersionCopy"));
    m_copy->setProperty(ThemeStyleSheet::kRoleProperty, "outlined");
    m_open->setObjectName(QStringLiteral("mobileVersionOpen"));
    // Open is the default button, so Enter chooses Open.
    m_open->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_open);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(link);
    layout->addLayout(buttons);
    setMinimumWidth(400);

    // m_choice is set before accept(), so it is already in place when exec() returns.
    const auto choose = [this](MobileVersionChoice choice) {
        m_choice = choice;
        accept();
    };
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_copy, &QPushButton::clicked, this, [choose] { choose(MobileVersionChoice::Copy); });
    connect(m_open, &QPushButton::clicked, this, [choose] { choose(MobileVersionChoice::Open); });
}

MobileVersionChoice MobileVersionDialog::ask(QWidget* parent, const QString& address) {
    MobileVersionDialog dialog(address, parent);
    // exec() blocks in its own event loop. Its result code is not used, because m_choice already
    // tells Close apart from Copy and Open.
    dialog.exec();
    return dialog.choice();
}

}  // namespace lumaplan
