#pragma once

#include <QPointer>
#include <QString>

#include "ui/settings/settings_page.h"
#include "ui/settings/settings_services.h"

class QToolButton;

namespace lumaplan {

class BusyCircle;
class ToggleSwitch;

// The start-up settings page: one switch that turns starting with the system on and off, and a note
// that the installation or its permissions may keep it from working, with a refresh button (a small
// progress circle while busy). The state is read when the page opens and after every change; a change
// that does not hold when read back says so, and a read that fails shows why under the switch.
class StartUpProgram : public SettingsPage {
    Q_OBJECT

public:
    explicit StartUpProgram(StartupControl control, QWidget* parent = nullptr);

    // Reads the state (binding the start-up library again first).
    void load();
    // Turns starting with the system on or off and reads the state back.
    void setStartupEnabled(bool enabled);

    bool isBusy() const { return m_busy; }
    bool isStartupEnabled() const { return m_enabled; }
    const QString& errorText() const { return m_error; }
    ToggleSwitch* startupSwitch() const { return m_switch; }
    QToolButton* refreshButton() const { return m_refresh; }
    QLabel* descriptionLabel() const { return m_description; }

protected:
    void retranslate() override;
    void restyle() override;

private:
    void showState();

    StartupControl m_control;
    bool m_busy = true;
    bool m_enabled = false;
    QString m_error;
    ToggleSwitch* m_switch;
    QLabel* m_switchTitle;
    QLabel* m_description;
    QLabel* m_noteTitle;
    QLabel* m_noteText;
    QToolButton* m_refresh;
    BusyCircle* m_spinner;
};

}  // namespace lumaplan
