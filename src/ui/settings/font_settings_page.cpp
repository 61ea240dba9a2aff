/*
 * Builds the font settings page and carries each choice back out. A signed-out user gets only a
 * prompt, plus a button that pushes the login page onto the page stack when a login page factory
 * is given. A signed-in user gets a text size row and one radio card per catalogue font. A click
 * stores the value locally through UiPrefsProvider and then sends it to the main window.
 * showPreferences redraws the controls from the stored preferences whenever the provider reports a
 * change or the texts are redone.
 */
#include "ui/settings/font_settings_page.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/log.h"
#include "state/ui_prefs_provider.h"
#include "ui/l10n/app_localizations.h"
#include "ui/theme/font_catalog.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

namespace {

// Delegates to the provider's clamp, so the page and the provider share one range.
double clampSize(double size) {
    return UiPrefsProvider::clampTextScale(size);
}

// The arguments of "uiPrefsChanged" for one preference: its name as the source and its new value.
QVariant uiPrefsChange(const char* key, const QVariant& value) {
    // For example, uiPrefsChange("textScale", 1.05) gives {"source": "textScale", "textScale":
    // 1.05}.
    return QVariantMap{{QStringLiteral("source"), QString::fromLatin1(key)},
                       {QString::fromLatin1(key), value}};
}

}  // namespace

// An explicit signedIn wins; otherwise the page counts as signed in only when a provider is given
// and it is bound to a user id.
FontSettingsPage::FontSettingsPage(std::optional<bool> signedIn, UiPrefsProvider* uiPrefs,
                                   MainWindowCall callMainWindow, std::function<QWidget*()> loginPage,
                                   QWidget* parent)
    : SettingsPage(parent),
      m_signedIn(signedIn.value_or(uiPrefs && uiPrefs->userId().has_value())),
      m_uiPrefs(uiPrefs),
      m_callMainWindow(std::move(callMainWindow)),
      m_loginPage(std::move(loginPage)) {
    setObjectName(QString::fromLatin1("fontSettingsPage"));
    // The stretches of 1 above and 2 below place the prompt above the middle. The early return
    // skips every size and font widget, so those members stay null, and retranslate and
    // showPreferences check m_signedIn before touching them.
    if (!m_signedIn) {
        m_signInText = new QLabel(this);
        m_signInText->setObjectName(QString::fromLatin1("signInText"));
        m_signInText->setAlignment(Qt::AlignCenter);
        m_signInText->setWordWrap(true);
        column()->addStretch(1);
        column()->addWidget(m_signInText);
        if (m_loginPage) {
            m_signIn = new QPushButton(this);
            m_signIn->setObjectName(QString::fromLatin1("signInButton"));
            connect(m_signIn, &QPushButton::clicked, this, [this] {
                // When no page stack is found, the click does nothing.
                if (PageStack* stack = PageStack::of(this))
                    stack->push(m_loginPage());
            });
            column()->addWidget(m_signIn, 0, Qt::AlignHCenter);
        }
        column()->addStretch(2);
        finishSetUp();
        return;
    }

    m_sizeHeading = addSectionHeading();
    auto* sizeCard = new QFrame(this);
    sizeCard->setProperty(ThemeStyleSheet::kRoleProperty, "card");
    m_minus = new QToolButton(sizeCard);
    m_minus->setObjectName(QString::fromLatin1("textSizeMinus"));
    m_minus->setToolTip(QString::fromLatin1("-"));
    m_plus = new QToolButton(sizeCard);
    m_plus->setObjectName(QString::fromLatin1("textSizePlus"));
    m_plus->setToolTip(QString::fromLatin1("+"));
    for (QToolButton* button : {m_minus, m_plus}) {
        button->setIconSize(QSize(22, 22));
        button->setCursor(Qt::PointingHandCursor);
    }
    m_sizeLabel = new QLabel(sizeCard);
    m_sizeLabel->setObjectName(QString::fromLatin1("textSizeLabel"));
    m_sizeLabel->setProperty(ThemeStyleSheet::kRoleProperty, "subtitle");
    m_sizeLabel->setAlignment(Qt::AlignCenter);
    auto* sizeRow = new QHBoxLayout(sizeCard);
    sizeRow->setContentsMargins(12, 10, 12, 10);
    sizeRow->addWidget(m_minus);
    sizeRow->addWidget(m_sizeLabel, 1);
    sizeRow->addWidget(m_plus);
    column()->addWidget(sizeCard);
    // Each click starts from the stored size rather than from the label, so steps build on the
    // value in force; the bounds come from the clamp in _applyTextScale.
    connect(m_minus, &QToolButton::clicked, this, [this] { _applyTextScale(textSize() - kStep); });
    connect(m_plus, &QToolButton::clicked, this, [this] { _applyTextScale(textSize() + kStep); });

    m_fontHeading = addSectionHeading();
    m_group = new QButtonGroup(this);
    for (const FontCatalog::Entry& entry : FontCatalog::entries()) {
        auto* card = new QFrame(this);
        card->setProperty(ThemeStyleSheet::kRoleProperty, "card");
        auto* radio = new QRadioButton(card);
        // The empty key is the system font, so its radio is named "font-system".
        radio->setObjectName(QString::fromLatin1("font-%1").arg(
            entry.key.isEmpty() ? QString::fromLatin1("system") : entry.key));
        // fontKey ties each radio to its catalogue key; selectedFontKey, showPreferences and
        // retranslate read it back.
        radio->setProperty("fontKey", entry.key);
        auto* preview = new QLabel(card);
        preview->setProperty(ThemeStyleSheet::kRoleProperty, "caption");
        const QString family = FontCatalog::familyFor(entry.key);
        if (!family.isEmpty()) {
            QFont font = preview->font();
            font.setFamilies({family});
            preview->setFont(font);
            // The family is also set as a style sheet rule, since a style sheet font takes
            // precedence over one set with setFont.
            preview->setStyleSheet(QString::fromLatin1("QLabel { font-family: \"%1\"; }").arg(family));
        }
        preview->setContentsMargins(36, 0, 0, 0);
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(14, 6, 14, 10);
        layout->setSpacing(0);
        layout->addWidget(radio);
        layout->addWidget(preview);
        column()->addWidget(card);
        m_group->addButton(radio);
        m_entries.push_back(radio);
        m_previews.push_back(preview);
        // The key is captured by value, so each radio applies its own entry after the loop has
        // moved on.
        connect(radio, &QRadioButton::clicked, this, [this, key = entry.key] { _applyFontFamily(key); });
    }
    column()->addStretch(1);
    if (m_uiPrefs)
        connect(m_uiPrefs, &UiPrefsProvider::changed, this, &FontSettingsPage::showPreferences);
    finishSetUp();
}

double FontSettingsPage::textSize() const {
    // Without a provider the size is 1.0; it is clamped, so a stored value out of range still
    // shows in range.
    return clampSize(m_uiPrefs ? m_uiPrefs->prefs().textScale : 1.0);
}

QString FontSettingsPage::selectedFontKey() const {
    for (QRadioButton* entry : m_entries)
        if (entry->isChecked())
            return entry->property("fontKey").toString();
    return QString();
}

QString FontSettingsPage::_textScaleLabel(double size) {
    // For example, 0.95 gives percent 95 and no name, so "95% · 95%"; 1.1 gives "Large · 110%". A
    // name is used when the size is within 0.01 of its value.
    const int percent = int(std::lround(size * 100));
    QString name = QString::fromLatin1("%1%").arg(percent);
    if (std::abs(size - 0.9) <= 0.01)
        name = tr("Small");
    else if (std::abs(size - 1.0) <= 0.01)
        name = tr("Normal");
    else if (std::abs(size - 1.1) <= 0.01)
        name = tr("Large");
    return QStringLiteral("%1 · %2%").arg(name).arg(percent);
}

QCoro::Task<> FontSettingsPage::_applyTextScale(double size) {
    // Kept to four places, so that steps of 0.05 do not gather rounding errors.
    size = std::round(clampSize(size) * 10000) / 10000;
    // The value is stored locally before the main window is called, so a failing call leaves the
    // local value in place; the failure is only logged.
    if (m_uiPrefs)
        m_uiPrefs->setTextScaleLocal(size);
    if (!m_callMainWindow)
        co_return;
    const QVariant change = uiPrefsChange("textScale", size);
    try {
        co_await m_callMainWindow(QString::fromLatin1("uiPrefsChanged"), change);
    } catch (const std::exception& e) {
        logLine(std::string("[Settings] the main window did not take the text size: ") + e.what());
    }
}

QCoro::Task<> FontSettingsPage::_applyFontFamily(QString key) {
    // The page can be destroyed while the main window call is awaited. The members are read only
    // before the await, and the guard keeps showMessage off a deleted page.
    QPointer<FontSettingsPage> self(this);
    if (m_uiPrefs)
        m_uiPrefs->setFontFamilyLocal(key.toStdString());
    if (m_callMainWindow) {
        const QVariant change = uiPrefsChange("fontFamily", key);
        try {
            co_await m_callMainWindow(QString::fromLatin1("uiPrefsChanged"), change);
        } catch (const std::exception& e) {
            logLine(std::string("[Settings] the main window did not take the font: ") + e.what());
        }
    }
    // The message also appears when the call threw, since the exception is caught above.
    if (self)
        showMessage(tr("Font applied."));
}

void FontSettingsPage::showPreferences() {
    if (!m_signedIn)
        return;
    const double size = textSize();
    m_sizeLabel->setText(_textScaleLabel(size));
    // The 0.0001 margins stop a value stored a hair above 0.85, or below 1.25, from leaving a
    // button enabled at its bound.
    m_minus->setEnabled(size > 0.8501);
    m_plus->setEnabled(size < 1.2499);
    // The icons are set again on each call, so they take the current theme's colours.
    ThemedIcon::set(m_minus, IconKind::Remove, IconRole::OnSurface, 22);
    ThemedIcon::set(m_plus, IconKind::Add, IconRole::OnSurface, 22);
    const QString current =
        FontCatalog::normalize(m_uiPrefs ? QString::fromStdString(m_uiPrefs->prefs().fontFamily) : QString());
    for (QRadioButton* entry : m_entries)
        entry->setChecked(entry->property("fontKey").toString() == current);
}

void FontSettingsPage::retranslate() {
    titleLabel()->setText(tr("Font"));
    if (!m_signedIn) {
        m_signInText->setText(tr("Please sign in to continue."));
        if (m_signIn)
            m_signIn->setText(tr("Log in"));
        return;
    }
    m_sizeHeading->setText(tr("Text size"));
    m_fontHeading->setText(tr("Font"));
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const QString key = m_entries[i]->property("fontKey").toString();
        // The empty key gets the localized "system" label; every other key gets its catalogue
        // label.
        m_entries[i]->setText(key.isEmpty() ? AppLocalizations::languageSystem()
                                            : AppLocalizations::fontFamilyLabel(key));
        m_previews[i]->setText(tr("Lumaplan preview"));
    }
    // Texts are set first, then values, because showPreferences overwrites the size label.
    showPreferences();
}

}  // namespace lumaplan
