#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

#include "ui/settings/deployment_settings.h"
#include "ui/widgets/confirm_dialog.h"

class QWidget;

namespace lumaplan {

// A call to the main window: the answer as a map, or none for a call that answers nothing. Throws
// (WindowCallError) when the main window cannot be reached or does not answer in time.
using MainWindowCall = std::function<QCoro::Task<std::optional<QVariantMap>>(QString method, QVariant args)>;

// What the link dialog asks for: the link key and the nickname, as typed.
struct PcLinkInput {
    QString key;
    QString nickname;
};

// What the user did in the mobile version dialog.
enum class MobileVersionChoice { Close, Copy, Open };

// Start with the system as the start-up settings page drives it (StartupServiceImpl by default).
struct StartupControl {
    std::function<void()> init;
    std::function<bool()> isEnabled;
    std::function<void(bool)> setEnabled;
};

// What the settings window's pages work with besides their own widgets and the window's providers.
// defaults() wires the real ones; tests answer dialogs for the user and stand in for the main window.
struct SettingsServices {
    MainWindowCall callMainWindow;
    // Hands a link to the system's default handler; false when nothing takes it (an opener that
    // starts and then fails included).
    std::function<QCoro::Task<bool>(QString link)> openLink;
    DeploymentSettings deployment;
    // A question with Cancel and OK; true for OK.
    std::function<bool(QWidget* parent, const ConfirmRequest& question)> confirm;
    // The link dialog: what was typed, or none when it was cancelled.
    std::function<std::optional<PcLinkInput>(QWidget* parent)> promptPcLink;
    // The language picker: the tag chosen with OK, or none.
    std::function<std::optional<QString>(QWidget* parent, const QString& currentTag)> pickLanguage;
    // The mobile version dialog showing the project page's address.
    std::function<MobileVersionChoice(QWidget* parent, const QString& address)> askMobileVersion;
    // The picture tutorial (the help button).
    std::function<void(QWidget* parent)> showTutorial;
    StartupControl startup;
    // The system's own brightness (for the theme page's system mode); light when empty.
    std::function<bool()> systemPrefersDark;
    // The window's "/login" page, made anew for each opening (none: the font page offers no sign-in).
    std::function<QWidget*()> loginPage;
    // How long a call may wait for the main window; a call that changes the account or its data
    // (it links, syncs or deletes over the network) may wait longer.
    std::chrono::milliseconds callTimeout{10'000};
    std::chrono::milliseconds longCallTimeout{120'000};

    // The real dialogs, link opener and start-up service, and calls over the planner's socket at
    // `plannerSocket` (an empty path fails every call).
    static SettingsServices defaults(const QString& plannerSocket);
};

// Calls over the socket at `path` with WindowCallClient, the arguments and answers as JSON; calls that
// change the account or its data ("pcLinkWithSecret", "pcLinkSignOut", "resetAllData") may take
// `longTimeout`, the others `timeout`.
MainWindowCall callOverSocket(const QString& path, std::chrono::milliseconds timeout,
                              std::chrono::milliseconds longTimeout);

}  // namespace lumaplan
