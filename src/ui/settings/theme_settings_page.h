#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <functional>
#include <vector>

#include "ui/settings/settings_page.h"
#include "ui/settings/settings_services.h"
#include "ui/theme/theme_service.h"

namespace lumaplan {

class ThemeVariantCard;
class UiPrefsProvider;

// The theme page: every preset in light (left) and dark (right). Choosing a card switches the theme
// mode to the card's brightness, keeps the preset in this window's interface preferences and tells the
// main window ("uiPrefsChanged"; a failure of that call is not shown), then says "Theme applied.". The
// selected card is the current preset in the brightness in force (the system's for the system mode).
class ThemeSettingsPage : public SettingsPage {
    Q_OBJECT

public:
    ThemeSettingsPage(ThemeMode mode, std::function<void(ThemeMode)> onThemeModeChanged,
                      UiPrefsProvider* uiPrefs, MainWindowCall callMainWindow,
                      std::function<bool()> systemPrefersDark, QWidget* parent = nullptr);

    QCoro::Task<> _selectVariant(QString presetId, bool dark);
    ThemeMode themeMode() const { return m_mode; }
    // The page follows a mode changed elsewhere.
    void setThemeMode(ThemeMode mode);
    const std::vector<ThemeVariantCard*>& cards() const { return m_cards; }
    ThemeVariantCard* selectedCard() const;

protected:
    void retranslate() override;

private:
    void markSelected();

    ThemeMode m_mode;
    std::function<void(ThemeMode)> m_onThemeModeChanged;
    QPointer<UiPrefsProvider> m_uiPrefs;
    MainWindowCall m_callMainWindow;
    std::function<bool()> m_systemPrefersDark;
    std::vector<ThemeVariantCard*> m_cards;
    QLabel* m_heading;
    QLabel* m_lightHeading;
    QLabel* m_darkHeading;
};

}  // namespace lumaplan
