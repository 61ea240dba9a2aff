#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

#include "ui/settings/deployment_settings.h"
#include "ui/settings/settings_page.h"

class QPushButton;

namespace lumaplan {

// The privacy notice: a short text and a button that opens the full privacy policy (the maker's web
// site, "/privacy") in the system's browser; when nothing takes the link, a message with its address.
class PrivacyPolicyPage : public SettingsPage {
    Q_OBJECT

public:
    PrivacyPolicyPage(DeploymentSettings deployment, std::function<QCoro::Task<bool>(QString)> openLink,
                      QWidget* parent = nullptr);

    QPushButton* openButton() const { return m_open; }
    QCoro::Task<> openPolicy();
    // The message when the policy could not be opened, naming its address.
    static QString notOpenedMessage(const QString& address);

protected:
    void retranslate() override;
    void restyle() override;

private:
    DeploymentSettings m_deployment;
    std::function<QCoro::Task<bool>(QString)> m_openLink;
    QLabel* m_text;
    QPushButton* m_open;
};

}  // namespace lumaplan
