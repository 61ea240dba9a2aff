#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QJsonValue>
#include <functional>

namespace lumaplan {
class PcLinkHandlers;
}

namespace lumaplan::cli {

// The running planner's side of lumaplan-cli: carries out a command sent over the planner's socket in
// the planner itself, on its open data, so that its screens follow through the change notices.
//
//   call "runCliCommand" {"command": text, "arguments": [text, …], "account": text or null}
//   answer {"ok": true, "status": exit status, "stdout": text, "stderr": text}
//
// "account" is the scope lumaplan-cli was asked for (--account); a scope other than the planner's is
// answered with status 1, since the planner holds its own scope's data. Commands that bring their own
// cloud session or run until stopped (cloud signin-guest, signout, watch) are answered with status 1
// and a message; link, unlink, sync and reset run through the planner's own session and PC link
// handlers, and share through the planner's own session and share service. A call that is not of
// this form (wrong types, too many or too long arguments) is answered {"ok": false, "message": …}
// and changes nothing. UI thread only.
class CliCallHandler {
public:
    static constexpr const char* kMethod = "runCliCommand";
    static constexpr int kMaxArguments = 256;

    // `pcLink` gives the planner's PC link handlers (for link, unlink and reset); asked at each call.
    static QCoro::Task<QJsonObject> handle(QJsonValue args, std::function<PcLinkHandlers&()> pcLink);
};

}  // namespace lumaplan::cli
