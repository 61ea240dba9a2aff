/*
 * Turns one runCliCommand call received by the running planner into a JSON answer. handle first
 * checks the raw arguments with readCall, which returns either a Call or the reason the call is
 * malformed. A malformed call becomes a WindowCallWire failure and runs nothing. A well-formed
 * call is checked against the planner's open scope and routed by placementOf. It then runs under
 * an output capture, either synchronously through runCommand or by awaiting the share or cloud
 * coroutines. answerOf packs each CommandOutput into the ok/status/stdout/stderr object and
 * replaces an oversized one with a failure.
 */
#include "cli/cli_call_handler.h"

#include <QJsonArray>
#include <QStringList>
#include <optional>
#include <string>
#include <variant>

#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cloud_commands.h"
#include "cli/planner_session.h"
#include "cli/share_commands.h"
#include "state/window_call_wire.h"
#include "storage/local_scope.h"

namespace lumaplan::cli {

namespace {

// The checked parts of a call: a non-empty command name of at most 64 characters, up to
// kMaxArguments texts, and the --account scope only when one was sent as non-blank text.
struct Call {
    QString command;
    QStringList arguments;
    std::optional<std::string> account;
};

// The call's arguments, or why they are not a command.
std::variant<Call, QString> readCall(const QJsonValue& args) {
    if (!args.isObject())
        return QStringLiteral("Malformed command: the arguments must be an object");
    const QJsonObject object = args.toObject();
    Call call;
    const QJsonValue command = object.value("command");
    if (!command.isString() || command.toString().isEmpty() || command.toString().size() > 64)
        return QStringLiteral("Malformed command: no command name");
    call.command = command.toString();
    const QJsonValue arguments = object.value("arguments");
    // A missing or null arguments member means an empty list, not an error; the account member
    // below is treated the same way.
    if (!arguments.isUndefined() && !arguments.isNull()) {
        // The list size is checked before any element is read, so an oversized list is refused
        // whole; for example 257 texts fail even if each one is valid text.
        if (!arguments.isArray() || arguments.toArray().size() > CliCallHandler::kMaxArguments)
            return QStringLiteral("Malformed command: the arguments must be a list of at most %1 texts")
                .arg(CliCallHandler::kMaxArguments);
        for (const QJsonValue& argument : arguments.toArray()) {
            if (!argument.isString())
                return QStringLiteral("Malformed command: every argument must be text");
            call.arguments << argument.toString();
        }
    }
    const QJsonValue account = object.value("account");
    if (!account.isUndefined() && !account.isNull()) {
        if (!account.isString() || account.toString().trimmed().isEmpty())
            return QStringLiteral("Malformed command: the account must be text");
        call.account = account.toString().toStdString();
    }
    return call;
}

QJsonObject answerOf(const CommandOutput& output) {
    // The client reads at most kMaxAnswerBytes; room is left for the answer's own form.
    constexpr std::size_t kRoom = WindowCallWire::kMaxAnswerBytes / 2;
    // Only the printed text is measured, against half the client's limit, because the JSON form
    // (keys, quotes, escapes) adds to it. An oversized output is dropped whole rather than cut,
    // and replaced by a failure with one short stderr line, which the recursive call measures
    // again; kRoom >> 20 gives whole MiB, rounded down.
    if (output.out.size() + output.err.size() > kRoom) {
        return answerOf(CommandOutput{kExitFailure, std::string(),
                                      "lumaplan-cli: the answer is longer than " +
                                          std::to_string(kRoom >> 20) +
                                          " MiB; close Lumaplan and run the command again\n"});
    }
    return QJsonObject{{"ok", true},
                       {"status", output.status},
                       {"stdout", QString::fromStdString(output.out)},
                       {"stderr", QString::fromStdString(output.err)}};
}

// Builds a failed CommandOutput whose stderr holds the usual "lumaplan-cli: " line, by running
// fail under a capture instead of writing to the planner's own stderr.
CommandOutput refused(const std::string& message, int status = kExitFailure) {
    return captured([&] { return fail(message, status); });
}

}  // namespace

QCoro::Task<QJsonObject> CliCallHandler::handle(QJsonValue args, std::function<PcLinkHandlers&()> pcLink) {
    auto read = readCall(args);
    if (const QString* error = std::get_if<QString>(&read))
        co_return WindowCallWire::failure(*error);
    const Call call = std::get<Call>(std::move(read));

    // The planner's scope; a call naming any other scope is refused before anything runs, because
    // only this scope's boxes are open here.
    const std::string scope = LocalScope::_uidOrGuest();
    if (call.account && *call.account != scope) {
        co_return answerOf(refused("Lumaplan is open with the data of " + scope + "; --account " +
                                   *call.account + " works only while Lumaplan is closed"));
    }
    // Marks this process as the host of the open data before any command runs, as openCloud also
    // does once it has opened the boxes itself.
    PlannerSession::useHost();
    switch (placementOf(call.command, call.arguments)) {
        case Placement::Here:
            // lumaplan-cli runs these itself; inside the planner they would touch its session.
            co_return answerOf(
                refused("'" + call.command.toStdString() + "' is not a command Lumaplan runs", kExitUsage));
        case Placement::Planner:
            // Runs synchronously inside the capture; a capture must not span an await, which is
            // why runCloudCommandInPlanner captures only its parsing and its answer.
            co_return answerOf(captured([&] { return runCommand(call.command, call.arguments); }));
        case Placement::PlannerCloud:
            // Sharing works through the planner's own session; it needs no PC link handlers.
            if (call.command == "share")
                co_return answerOf(co_await runShareCommandAsync(call.arguments));
            // An empty function means no PC link handlers are available now; calling it would
            // throw std::bad_function_call.
            if (!pcLink)
                co_return answerOf(refused("Lumaplan cannot run " + call.command.toStdString() + " now"));
            co_return answerOf(co_await runCloudCommandInPlanner(call.command, call.arguments, pcLink()));
        // Leaves the switch for the refusal below; only cloud subcommands other than status are
        // placed here, so the first argument names the subcommand.
        case Placement::NotBesidePlanner:
            break;
    }
    co_return answerOf(
        refused("lumaplan-cli cloud " + call.arguments.value(0).toStdString() +
                " cannot run while Lumaplan is open: Lumaplan syncs by itself, and signs in and out "
                "from its own window; close Lumaplan to use it"));
}

}  // namespace lumaplan::cli
