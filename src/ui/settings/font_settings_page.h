#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "ui/settings/settings_page.h"
#include "ui/settings/settings_services.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace lumaplan {

class UiPrefsProvider;

// The font page: the text size (0.85 … 1.25 in steps of 0.05, named Small, Normal and Large at 0.9,
// 1.0 and 1.1) and the font family, one entry per font of the catalogue drawn in that font. Each
// choice is kept in this window's interface preferences and sent to the main window
// ("uiPrefsChanged"; a failure of that call is not shown). Someone not signed in is asked to sign in
// instead, with a button to the login page.
class FontSettingsPage : public SettingsPage {
    Q_OBJECT

public:
    // `signedIn` none: signed in when the preferences are bound to a user. `loginPage` makes the
    // "/login" page (none: the sign-in button is not shown).
    FontSettingsPage(std::optional<bool> signedIn, UiPrefsProvider* uiPrefs, MainWindowCall callMainWindow,
                     std::function<QWidget*()> loginPage = {}, QWidget* parent = nullptr);

    static constexpr double kStep = 0.05;

    // "Normal · 100%", "Large · 110%", "95% · 95%" …
    static QString _textScaleLabel(double size);
    QCoro::Task<> _applyTextScale(double size);
    QCoro::Task<> _applyFontFamily(QString key);
    double textSize() const;

    bool isSignedIn() const { return m_signedIn; }
    QToolButton* minusButton() const { return m_minus; }
    QToolButton* plusButton() const { return m_plus; }
    QLabel* sizeLabel() const { return m_sizeLabel; }
    // The catalogue's entries in order; the checked one is the font in force.
    const std::vector<QRadioButton*>& fontEntries() const { return m_entries; }
    QString selectedFontKey() const;

protected:
    void retranslate() override;

private:
    void showPreferences();

    bool m_signedIn;
    QPointer<UiPrefsProvider> m_uiPrefs;
    MainWindowCall m_callMainWindow;
    std::function<QWidget*()> m_loginPage;
    QLabel* m_signInText = nullptr;
    QPushButton* m_signIn = nullptr;
    QLabel* m_sizeHeading = nullptr;
    QLabel* m_fontHeading = nullptr;
    QToolButton* m_minus = nullptr;
    QToolButton* m_plus = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QButtonGroup* m_group = nullptr;
    std::vector<QRadioButton*> m_entries;
    std::vector<QLabel*> m_previews;
};

}  // namespace lumaplan
