/*
 * Turns a failure into the sentence a screen shows. The exception overload picks out cloud and
 * authentication errors and passes their code to the code-based overload, which maps a few codes
 * to translated sentences and otherwise returns the given message unchanged.
 */
#include "ui/l10n/error_texts.h"

#include "cloud/cloud_error.h"

namespace lumaplan {

QString ErrorTexts::noConnection() {
    return tr("No internet connection. Check your network and try again.");
}

QString ErrorTexts::describe(const QString& code, int httpStatus, const QString& message) {
    // The network codes count only with status 0, when no server answered; with any real status
    // the given message is kept.
    if (httpStatus == 0 && code == QLatin1String("unavailable"))
        return noConnection();
    if (httpStatus == 0 && code == QLatin1String("deadline-exceeded"))
        return tr("The server did not answer in time. Check your network and try again.");
    if (code == QLatin1String("not-logged-in"))
        return tr("Login required.");
    return message;
}

QString ErrorTexts::describe(const std::exception& error) {
    const QString message = QString::fromUtf8(error.what());
    if (const auto* cloud = dynamic_cast<const CloudError*>(&error)) {
        // Only a server that was never reached: a refusal by a working server says why itself.
        if (cloud->unreachable() && cloud->httpStatus() == 0)
            return describe(QString::fromStdString(cloud->code()), 0, message);
        return message;
    }
    if (const auto* auth = dynamic_cast<const AuthError*>(&error))
        return describe(QString::fromStdString(auth->code()), -1, message);
    return message;
}

}  // namespace lumaplan
