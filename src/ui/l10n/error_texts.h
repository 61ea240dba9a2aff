#pragma once

#include <QCoreApplication>
#include <QString>
#include <exception>

namespace lumaplan {

// The sentence a screen shows for a failure, in the user's language where the failure is one the user
// can act on; otherwise the failure's own text.
//   - no answer from the network (no connection, a name that cannot be resolved, a refused connection):
//     "No internet connection. Check your network and try again." — never the network library's text,
//     which names a host that may be empty;
//   - no answer in time: "The server did not answer in time. Check your network and try again.";
//   - nobody signed in: "Login required.".
class ErrorTexts {
    Q_DECLARE_TR_FUNCTIONS(lumaplan::ErrorTexts)

public:
    static QString describe(const std::exception& error);
    // The same for a failure that came as its code and text (a call answered by the other window):
    // `code` as LumaplanError::code() gives it, `httpStatus` 0 when the server was never reached.
    static QString describe(const QString& code, int httpStatus, const QString& message);

    static QString noConnection();
};

}  // namespace lumaplan
