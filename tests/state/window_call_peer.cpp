// A second process for the inter-window call tests: makes one call and prints its outcome.
//
//   window_call_peer SOCKET METHOD [ARGS_JSON] [--timeout MS] [--as-user UID] [--id REQUEST_ID]
//
// Prints "answer <the answer as JSON, or null>" and exits 0, or "error <what went wrong>" and exits 1.
// --as-user switches to another user id before connecting (the process must run as root).
#include <qcoro/qcorotask.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <chrono>
#include <cstdio>

#include "cloud/await_task.h"
#include "state/window_call_client.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<uid_t> asUser;
    QString requestId;
    for (int i = 0; i + 1 < args.size();) {
        if (args[i] == "--timeout") {
            timeout = std::chrono::milliseconds(args[i + 1].toLongLong());
            args.remove(i, 2);
        } else if (args[i] == "--id") {
            requestId = args[i + 1];
            args.remove(i, 2);
        } else if (args[i] == "--as-user") {
            asUser = uid_t(args[i + 1].toUInt());
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: window_call_peer SOCKET METHOD [ARGS_JSON] [--timeout MS] [--as-user UID] "
                     "[--id REQUEST_ID]\n");
        return 2;
    }
    if (asUser && (::setgid(gid_t(*asUser)) != 0 || ::setuid(*asUser) != 0)) {
        std::printf("error cannot switch user\n");
        return 1;
    }
    QJsonValue callArgs = QJsonValue::Undefined;
    if (args.size() >= 3) {
        // A bare value is wrapped so that any JSON value can be passed.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + args[2].toUtf8() + "]");
        if (!wrapped.isArray()) {
            std::fprintf(stderr, "ARGS_JSON is not JSON\n");
            return 2;
        }
        callArgs = wrapped.array().at(0);
    }
    const lumaplan::WindowCallClient client(args[0]);
    try {
        const std::optional<QJsonObject> answer =
            lumaplan::awaitTask(client.call(args[1], callArgs, timeout, requestId));
        const QByteArray text = answer ? QJsonDocument(*answer).toJson(QJsonDocument::Compact) : "null";
        std::printf("answer %s\n", text.constData());
        return 0;
    } catch (const lumaplan::WindowCallError& e) {
        std::printf("error %s\n", e.what());
        return 1;
    }
}
