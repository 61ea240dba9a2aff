/*
 * Turns a named call from the main window, with JSON arguments, into a call on one of the Targets
 * callbacks. Each branch first checks its argument types, then checks that its target is set.
 * Problems come back as a failure answer. themeChanged and unknown methods answer nothing
 * (nullopt). handle wraps dispatch so that any std::exception, including one from an awaited
 * target, becomes a failure answer. usePcLinkHandlers wires the PC-link and reset targets to a
 * handlers getter.
 */
#include "state/main_window_call_handler.h"

#include <exception>
#include <variant>

#include "core/log.h"
#include "state/pc_link_handlers.h"
#include "state/window_call_wire.h"

namespace lumaplan {

namespace {

using WindowCallWire::failure;

QJsonObject okAnswer() {
    return QJsonObject{{QStringLiteral("ok"), true}};
}

// Absent and null both mean "not given".
bool given(const QJsonValue& value) {
    return !value.isUndefined() && !value.isNull();
}

// The arguments as an object: absent or null give an empty one, anything else that is not an object
// gives nothing.
std::optional<QJsonObject> objectArgs(const QJsonValue& args) {
    // For example, a missing or null value gives {}, {"a":1} is returned as is, and "x" or 5 gives
    // nullopt.
    if (!given(args))
        return QJsonObject();
    if (!args.isObject())
        return std::nullopt;
    return args.toObject();
}

QString wrongType(const char* what, const char* expected) {
    return QStringLiteral("Invalid argument: %1 must be %2")
        .arg(QLatin1String(what), QLatin1String(expected));
}

// The interface preferences a "uiPrefsChanged" call sets, read and checked before any is applied.
struct UiPrefsChange {
    std::optional<QString> fontFamily;
    std::optional<QString> themePresetId;
    std::optional<double> textScale;
    std::optional<QString> localeTag;

    // True when no key was given, which the caller treats as a request to reload from cache.
    bool empty() const { return !fontFamily && !themePresetId && !textScale && !localeTag; }
};

std::variant<UiPrefsChange, QString> readUiPrefsChange(const QJsonValue& args) {
    const std::optional<QJsonObject> map = objectArgs(args);
    if (!map)
        return wrongType("the arguments", "an object");
    UiPrefsChange change;
    // The three text keys share one check; the first key with a wrong type ends the read.
    // textScale is checked on its own because it must be a number.
    for (const auto& [key, target] :
         {std::pair{"fontFamily", &change.fontFamily}, std::pair{"themePresetId", &change.themePresetId},
          std::pair{"localeTag", &change.localeTag}}) {
        const QJsonValue value = map->value(QLatin1String(key));
        if (!given(value))
            continue;
        if (!value.isString())
            return wrongType(key, "text");
        *target = value.toString();
    }
    const QJsonValue scale = map->value(QStringLiteral("textScale"));
    if (given(scale)) {
        // isDouble is true for every JSON number, so integers such as 1 are accepted too.
        if (!scale.isDouble())
            return wrongType("textScale", "a number");
        change.textScale = scale.toDouble();
    }
    return change;
}

QCoro::Task<QJsonObject> applyUiPrefs(QPointer<UiPrefsProvider> prefs, UiPrefsChange change) {
    // The provider may be destroyed while a setter is being awaited, so it is checked here and
    // again before each step.
    if (!prefs)
        co_return failure(QStringLiteral("The interface preferences are not available."));
    try {
        if (change.empty()) {
            prefs->reloadFromCache();
            co_return okAnswer();
        }
        // Applied in a fixed order; a failure partway keeps the settings already applied and
        // reports the exception's message.
        if (change.fontFamily && prefs)
            co_await prefs->setFontFamily(change.fontFamily->toStdString());
        if (change.themePresetId && prefs)
            co_await prefs->setThemePresetId(change.themePresetId->toStdString());
        if (change.textScale && prefs)
            co_await prefs->setTextScale(*change.textScale);
        if (change.localeTag && prefs)
            co_await prefs->setLocaleTag(change.localeTag->toStdString());
    } catch (const std::exception& e) {
        logLine(std::string("[MainWindowCalls] uiPrefsChanged failed: ") + e.what());
        co_return failure(QString::fromUtf8(e.what()));
    }
    co_return okAnswer();
}

QJsonObject fromMap(const QVariantMap& map) {
    return QJsonObject::fromVariantMap(map);
}

QString notAvailable(const QString& method) {
    return QStringLiteral("%1 is not available in this window.").arg(method);
}

}  // namespace

void MainWindowCallHandler::usePcLinkHandlers(Targets& targets, std::function<PcLinkHandlers&()> handlers) {
    // The getter is called on every call, not at wiring time, so each call uses whatever handlers
    // object it returns then.
    targets.pcLinkWithSecret = [handlers](std::optional<QString> secret, std::optional<QString> nickname) {
        return handlers().pcLinkWithSecret(std::move(secret), std::move(nickname));
    };
    targets.pcLinkGetStatus = [handlers] { return handlers().pcLinkGetStatus(); };
    targets.pcLinkSignOut = [handlers] { return handlers().pcLinkSignOut(); };
    targets.resetAllData = [handlers](bool includeRemote) {
        // The flag reaches the handlers wrapped in a QVariant.
        return handlers().resetAllData(QVariant(includeRemote));
    };
}

QCoro::Task<std::optional<QJsonObject>> MainWindowCallHandler::handle(QString method, QJsonValue args) const {
    // The targets are passed by value, so the coroutine frame holds its own copy of the callbacks.
    return handle(m_targets, std::move(method), std::move(args));
}

QCoro::Task<std::optional<QJsonObject>> MainWindowCallHandler::handle(Targets targets, QString method,
                                                                      QJsonValue args) {
    try {
        // Only std::exception is turned into a failure answer; anything else propagates to the
        // awaiting caller.
        co_return co_await dispatch(std::move(targets), std::move(method), std::move(args));
    } catch (const std::exception& e) {
        co_return failure(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<std::optional<QJsonObject>> MainWindowCallHandler::dispatch(Targets targets, QString method,
                                                                        QJsonValue args) {
    if (method == QLatin1String("themeChanged")) {
        // A missing or null argument means "system"; any other non-text value is refused. No
        // answer is sent on success.
        if (given(args) && !args.isString())
            co_return failure(wrongType("the theme mode", "text"));
        if (targets.setThemeMode)
            targets.setThemeMode(given(args) ? args.toString() : QStringLiteral("system"));
        co_return std::nullopt;
    }
    if (method == QLatin1String("uiPrefsChanged")) {
        auto change = readUiPrefsChange(args);
        if (const QString* error = std::get_if<QString>(&change))
            co_return failure(*error);
        co_return co_await applyUiPrefs(targets.uiPrefs, std::get<UiPrefsChange>(change));
    }
    if (method == QLatin1String("pcLinkWithSecret")) {
        const std::optional<QJsonObject> map = objectArgs(args);
        if (!map)
            co_return failure(wrongType("the arguments", "an object"));
        std::optional<QString> secret;
        std::optional<QString> nickname;
        for (const auto& [key, target] : {std::pair{"secret", &secret}, std::pair{"nickname", &nickname}}) {
            const QJsonValue value = map->value(QLatin1String(key));
            if (!given(value))
                continue;
            if (!value.isString())
                co_return failure(wrongType(key, "text"));
            *target = value.toString();
        }
        // Arguments are checked before the target, so a wrong type is reported even in a window
        // that lacks this call.
        if (!targets.pcLinkWithSecret)
            co_return failure(notAvailable(method));
        co_return fromMap(co_await targets.pcLinkWithSecret(std::move(secret), std::move(nickname)));
    }
    if (method == QLatin1String("pcLinkGetStatus")) {
        if (!targets.pcLinkGetStatus)
            co_return failure(notAvailable(method));
        co_return fromMap(targets.pcLinkGetStatus());
    }
    if (method == QLatin1String("pcLinkSignOut")) {
        if (!targets.pcLinkSignOut)
            co_return failure(notAvailable(method));
        co_return fromMap(co_await targets.pcLinkSignOut());
    }
    if (method == QLatin1String("resetAllData")) {
        const std::optional<QJsonObject> map = objectArgs(args);
        if (!map)
            co_return failure(wrongType("the arguments", "an object"));
        const QJsonValue includeRemote = map->value(QStringLiteral("includeRemote"));
        if (given(includeRemote) && !includeRemote.isBool())
            co_return failure(wrongType("includeRemote", "a boolean"));
        if (!targets.resetAllData)
            co_return failure(notAvailable(method));
        // includeRemote defaults to true when missing or null, so {} resets the cloud data as
        // well.
        co_return fromMap(co_await targets.resetAllData(!given(includeRemote) || includeRemote.toBool()));
    }
    // An unknown method gets no answer, just as a successful themeChanged does.
    co_return std::nullopt;
}

}  // namespace lumaplan
