// `cloud status | signin-guest | signout`: the planner's sign-in session on this computer, driven
// without the window. The session is the one the planner keeps (keychain, or the owner-only file
// beside the preferences), so a guest signed in here is the planner's guest too.
#include <QStringList>

#include "cli/cli_output.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "cloud/auth_service.h"
#include "cloud/await_task.h"
#include "cloud/cloud_services.h"

namespace lumaplan::cli {

namespace {

using Json = nlohmann::ordered_json;

// {"uid", "isAnonymous", "email", "displayName"}: nulls when nobody is signed in; a local guest (no
// cloud) has no uid.
Json sessionJson(const AuthSession& session) {
    const auto& user = session.currentUser();
    const auto textOrNull = [](const std::optional<std::string>& text) {
        return text ? Json(*text) : Json();
    };
    if (!user)
        return Json{{"uid", nullptr}, {"isAnonymous", nullptr}, {"email", nullptr}, {"displayName", nullptr}};
    return Json{{"uid", user->uid.empty() ? Json() : Json(user->uid)},
                {"isAnonymous", user->isAnonymous},
                {"email", textOrNull(user->email)},
                {"displayName", textOrNull(user->displayName)}};
}

}  // namespace

bool isCloudSessionAction(const QStringList& arguments) {
    if (arguments.isEmpty())
        return false;
    const QString& action = arguments.front();
    return action == "status" || action == "signin-guest" || action == "signout";
}

int runCloudSessionCommand(const QStringList& arguments) {
    return guarded([&] {
        QStringList args = arguments;
        const QString action = args.isEmpty() ? QString() : args.takeFirst();
        expectPositional(args, 0, "cloud status|signin-guest|signout");
        AuthSession& session = CloudServices::instance().session();
        awaitTask(session.restore());
        if (action == "signin-guest")
            awaitTask(AuthService::instance().signInAnonymously());
        else if (action == "signout")
            awaitTask(AuthService::instance().signOut());
        else if (action != "status")
            throw UsageError{"usage: lumaplan-cli cloud status|signin-guest|signout"};
        printJson(sessionJson(session));
        return kExitOk;
    });
}

}  // namespace lumaplan::cli
