#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "state/ui_prefs_provider.h"

namespace lumaplan {

class PcLinkHandlers;

// The main window's answers to the settings window's calls:
//
// | method            | args                                             | answer                         |
// |-------------------|--------------------------------------------------|--------------------------------|
// | "themeChanged"    | "light", "dark", other text (absent: "system")   | none                           |
// | "uiPrefsChanged"  | {fontFamily?, themePresetId?, textScale?, localeTag?} (extra keys ignored) | {"ok":
// true} | | "pcLinkWithSecret"| {"secret": text, "nickname"?: text}              | the PC link handlers'
// answer   | | "pcLinkGetStatus" | ignored                                          | {"ok", "uid",
// "isAnonymous", "email", "displayName"} | | "pcLinkSignOut"   | ignored | the PC link handlers' answer   |
// | "resetAllData"    | {"includeRemote"?: boolean} (absent: true)       | the PC link handlers' answer   |
// | anything else     |                                                  | none                           |
//
// "uiPrefsChanged" applies the present keys in that order with the preferences' cloud setters, each
// awaited; with none present it reloads the local copy. Arguments of the wrong type (a text scale
// that is not a number, a secret that is not text, args that are not an object where one is needed)
// answer {"ok": false, "message": …} before anything changes; so does any error of a step. Nothing is
// thrown. UI thread only.
class MainWindowCallHandler {
public:
    struct Targets {
        // Sets the root's theme mode from "light", "dark" or any other text (the system's) and stores it.
        std::function<void(const QString& mode)> setThemeMode;
        QPointer<UiPrefsProvider> uiPrefs;
        std::function<QCoro::Task<QVariantMap>(std::optional<QString> secret,
                                               std::optional<QString> nickname)>
            pcLinkWithSecret;
        std::function<QVariantMap()> pcLinkGetStatus;
        std::function<QCoro::Task<QVariantMap>()> pcLinkSignOut;
        std::function<QCoro::Task<QVariantMap>(bool includeRemote)> resetAllData;
    };

    // The four PC link targets carried out by the handlers that `handlers` gives (asked at each call,
    // so they are made only when first needed; they must outlive the calls).
    static void usePcLinkHandlers(Targets& targets, std::function<PcLinkHandlers&()> handlers);

    explicit MainWindowCallHandler(Targets targets) : m_targets(std::move(targets)) {}

    // Runs one call; the targets are copied in, so a call may end after the handler is gone.
    QCoro::Task<std::optional<QJsonObject>> handle(QString method, QJsonValue args) const;
    static QCoro::Task<std::optional<QJsonObject>> handle(Targets targets, QString method, QJsonValue args);

private:
    static QCoro::Task<std::optional<QJsonObject>> dispatch(Targets targets, QString method, QJsonValue args);

    Targets m_targets;
};

}  // namespace lumaplan
