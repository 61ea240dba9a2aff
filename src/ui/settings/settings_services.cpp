/*
 * Builds the default SettingsServices from the real dialogs, the link opener and the start-up
 * service, plus a main-window call that sends JSON over a socket through WindowCallClient. Calls
 * that change the account get the longer timeout, and all others fall back to the client's own
 * timeout.
 */
#include "ui/settings/settings_services.h"

#include <QJsonObject>
#include <QJsonValue>

#include "desktop/startup_service_impl.h"
#include "state/window_call_client.h"
#include "ui/l10n/language_picker_dialog.h"
#include "ui/settings/external_link_service_impl.h"
#include "ui/settings/mobile_version_dialog.h"
#include "ui/settings/pc_link_dialog.h"
#include "ui/tutorial/mobile_tutorial_page.h"

namespace lumaplan {

namespace {

bool changesTheAccount(const QString& method) {
    return method == QLatin1String("pcLinkWithSecret") || method == QLatin1String("pcLinkSignOut") ||
           method == QLatin1String("resetAllData");
}

}  // namespace

MainWindowCall callOverSocket(const QString& path, std::chrono::milliseconds timeout,
                              std::chrono::milliseconds longTimeout) {
    WindowCallClient::Options options;
    options.timeout = timeout;
    const WindowCallClient client(path, options);
    // The closure holds its own copy of the client and of the long timeout, so it stays usable
    // after callOverSocket returns.
    return [client, longTimeout](QString method, QVariant args) -> QCoro::Task<std::optional<QVariantMap>> {
        // std::nullopt leaves the limit to options.timeout set above. With the defaults,
        // "resetAllData" may wait 120 s and "uiPrefsChanged" 10 s.
        const std::optional<std::chrono::milliseconds> limit =
            changesTheAccount(method) ? std::optional(longTimeout) : std::nullopt;
        const std::optional<QJsonObject> answer =
            co_await client.call(method, QJsonValue::fromVariant(args), limit);
        if (!answer)
            co_return std::nullopt;
        co_return answer->toVariantMap();
    };
}

SettingsServices SettingsServices::defaults(const QString& plannerSocket) {
    SettingsServices services;
    // services is freshly constructed, so the timeouts passed here are the member defaults of 10
    // 000 ms and 120 000 ms.
    services.callMainWindow = callOverSocket(plannerSocket, services.callTimeout, services.longCallTimeout);
    services.openLink = [](QString link) { return ExternalLinkServiceImpl::open(std::move(link)); };
    services.deployment = DeploymentSettings::fromBuild();
    services.confirm = [](QWidget* parent, const ConfirmRequest& question) {
        return askToConfirm(parent, question);
    };
    services.promptPcLink = &PcLinkDialog::ask;
    services.pickLanguage = [](QWidget* parent, const QString& current) {
        return showLanguagePickerDialog(parent, current, {});
    };
    services.askMobileVersion = &MobileVersionDialog::ask;
    services.showTutorial = &MobileTutorial::show;
    // systemPrefersDark and loginPage are left empty here.
    services.startup = StartupControl{&StartupServiceImpl::init, &StartupServiceImpl::isStartupEnabled,
                                      &StartupServiceImpl::setStartupEnabled};
    return services;
}

}  // namespace lumaplan
