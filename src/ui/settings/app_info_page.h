#pragma once

#include "ui/settings/deployment_settings.h"
#include "ui/settings/settings_page.h"

class QToolButton;

namespace lumaplan {

// The application information: the maker ("Hollowmere"), the program and its version, and the contact
// e-mail address with a button that copies it.
class AppInfoPage : public SettingsPage {
    Q_OBJECT

public:
    explicit AppInfoPage(DeploymentSettings deployment, QWidget* parent = nullptr);

    QToolButton* copyButton() const { return m_copy; }
    void copyEmail();

protected:
    void retranslate() override;
    void restyle() override;

private:
    DeploymentSettings m_deployment;
    QLabel* m_makerIcon;
    QLabel* m_appIcon;
    QLabel* m_mailIcon;
    QLabel* m_contactTitle;
    QToolButton* m_copy;
};

}  // namespace lumaplan
