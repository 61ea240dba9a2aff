#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

namespace lumaplan {

// The second window of the program (settings), started as `lumaplan multi_window <id> <json>`.
// It opens no box; it shares only the preferences file with the main window.
class MultiWindowApp final : public QWidget {
    Q_OBJECT

public:
    // The call that brings the open settings window to the front (a second press of the settings button).
    static constexpr const char* kRaiseMethod = "raiseWindow";

    explicit MultiWindowApp(const QJsonObject& windowArguments, QWidget* parent = nullptr);

    // Whether the arguments start a second window, and with which window arguments: the third
    // argument, or the second when there are exactly two, decoded as a JSON object; text that does
    // not decode to an object gives empty arguments.
    static bool isSecondWindow(const QStringList& arguments);
    static QJsonObject windowArgumentsOf(const QStringList& arguments);

    const QJsonObject& windowArguments() const { return m_windowArguments; }

private:
    QJsonObject m_windowArguments;
};

}  // namespace lumaplan
