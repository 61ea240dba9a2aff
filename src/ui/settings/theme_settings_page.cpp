/*
 * Lays out one light and one dark ThemeVariantCard per preset in a two-column grid, and keeps the
 * selection marks in step with the stored preset and the brightness in force. markSelected() is
 * the one place that decides which cards are selected. It runs after construction, on
 * setThemeMode, on every change reported by UiPrefsProvider and after a card is chosen.
 * _selectVariant applies a choice locally first and only then waits on the main window.
 */
#include "ui/settings/theme_settings_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <exception>

#include "core/log.h"
#include "state/ui_prefs_provider.h"
#include "ui/settings/theme_variant_card.h"
#include "ui/theme/theme_presets.h"
#include "ui/theme/theme_style_sheet.h"

namespace lumaplan {

ThemeSettingsPage::ThemeSettingsPage(ThemeMode mode, std::function<void(ThemeMode)> onThemeModeChanged,
                                     UiPrefsProvider* uiPrefs, MainWindowCall callMainWindow,
                                     std::function<bool()> systemPrefersDark, QWidget* parent)
    : SettingsPage(parent),
      m_mode(mode),
      m_onThemeModeChanged(std::move(onThemeModeChanged)),
      m_uiPrefs(uiPrefs),
      m_callMainWindow(std::move(callMainWindow)),
      m_systemPrefersDark(std::move(systemPrefersDark)) {
    setObjectName(QString::fromLatin1("themeSettingsPage"));
    m_heading = addSectionHeading();
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    m_lightHeading = new QLabel(this);
    m_darkHeading = new QLabel(this);
    for (QLabel* heading : {m_lightHeading, m_darkHeading})
        heading->setProperty(ThemeStyleSheet::kRoleProperty, "caption");
    grid->addWidget(m_lightHeading, 0, 0);
    grid->addWidget(m_darkHeading, 0, 1);
    // Row 0 holds the Light and Dark headings, so presets start at row 1 with one row each.
    int row = 1;
    for (const ThemePreset& preset : ThemePresets::all()) {
        for (const bool dark : {false, true}) {
            auto* card = new ThemeVariantCard(preset, dark, this);
            // The id is captured by value, so each card's lambda keeps its own preset.
            connect(card, &ThemeVariantCard::clicked, this,
                    [this, id = preset.id, dark] { _selectVariant(id, dark); });
            grid->addWidget(card, row, dark ? 1 : 0);
            m_cards.push_back(card);
        }
        ++row;
    }
    column()->addLayout(grid);
    column()->addStretch(1);
    if (m_uiPrefs)
        connect(m_uiPrefs, &UiPrefsProvider::changed, this, &ThemeSettingsPage::markSelected);
    finishSetUp();
    markSelected();
}

void ThemeSettingsPage::setThemeMode(ThemeMode mode) {
    m_mode = mode;
    markSelected();
}

ThemeVariantCard* ThemeSettingsPage::selectedCard() const {
    for (ThemeVariantCard* card : m_cards)
        if (card->isSelected())
            return card;
    return nullptr;
}

void ThemeSettingsPage::markSelected() {
    // Without preferences an empty id goes through byId, and the cards are compared with the id of
    // the preset that byId returns.
    const QString current =
        ThemePresets::byId(m_uiPrefs ? QString::fromStdString(m_uiPrefs->prefs().themePresetId) : QString())
            .id;
    // In system mode an empty systemPrefersDark callback counts as light.
    const bool dark = m_mode == ThemeMode::System ? (m_systemPrefersDark && m_systemPrefersDark())
                                                  : m_mode == ThemeMode::Dark;
    for (ThemeVariantCard* card : m_cards)
        card->setSelected(card->presetId() == current && card->isDarkVariant() == dark);
}

QCoro::Task<> ThemeSettingsPage::_selectVariant(QString presetId, bool dark) {
    // The page may be destroyed while the call is awaited; self is then null and the closing
    // message is skipped.
    QPointer<ThemeSettingsPage> self(this);
    // Choosing a card always leaves system mode for an explicit Light or Dark.
    m_mode = dark ? ThemeMode::Dark : ThemeMode::Light;
    if (m_onThemeModeChanged)
        m_onThemeModeChanged(m_mode);
    if (m_uiPrefs)
        m_uiPrefs->setThemePresetIdLocal(presetId.toStdString());
    // The selection is marked before the main window is called, so the page shows the choice even
    // while that call waits or fails.
    markSelected();
    if (m_callMainWindow) {
        const QVariant change = QVariantMap{{QStringLiteral("source"), QStringLiteral("themePreset")},
                                            {QStringLiteral("themePresetId"), presetId}};
        try {
            co_await m_callMainWindow(QString::fromLatin1("uiPrefsChanged"), change);
        } catch (const std::exception& e) {
            // The choice holds in this window; the main window takes it at its next start.
            logLine(std::string("[Settings] the main window did not take the theme: ") + e.what());
        }
    }
    // The message is shown after a failed call too, and at once when there is no main-window call.
    if (self)
        showMessage(tr("Theme applied."));
}

void ThemeSettingsPage::retranslate() {
    titleLabel()->setText(tr("Theme"));
    m_heading->setText(tr("Theme style"));
    m_lightHeading->setText(tr("Light"));
    m_darkHeading->setText(tr("Dark"));
    for (ThemeVariantCard* card : m_cards) {
        // update() repaints each card once the language has changed.
        card->setAccessibleName(card->label());
        card->update();
    }
}

}  // namespace lumaplan
