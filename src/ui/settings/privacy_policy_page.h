#pragma once

#include <functional>

#include "ui/settings/deployment_settings.h"
#include "ui/settings/settings_page.h"

class QPushButton;

namespace lumaplan {

// The privacy notice: a short text and a button that opens the full privacy policy (the maker's web
// site, "/privacy") in the system's browser; "Couldn't open link." when nothing takes the link.
class PrivacyPolicyPage : public SettingsPage {
    Q_OBJECT

public:
    PrivacyPolicyPage(DeploymentSettings deployment, std::function<bool(const QString&)> openLink,
                      QWidget* parent = nullptr);

    QPushButton* openButton() const { return m_open; }
    void openPolicy();

protected:
    void retranslate() override;
    void restyle() override;

private:
    DeploymentSettings m_deployment;
    std::function<bool(const QString&)> m_openLink;
    QLabel* m_text;
    QPushButton* m_open;
};

}  // namespace lumaplan
