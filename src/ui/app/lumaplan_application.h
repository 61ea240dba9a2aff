#pragma once

#include <QApplication>

namespace lumaplan {

// The GUI application. An error that escapes an event handler is written to the debug log as
// "UNCAUGHT: " with the error and a stack trace, and then counts as handled: the program goes on.
class LumaplanApplication final : public QApplication {
    Q_OBJECT

public:
    LumaplanApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Installs the process-wide reporters: the event-handler one above and, for an error that nothing
    // catches, a last "UNCAUGHT: " line before the process ends. Toolkit warnings keep Qt's own output.
    static void _installGlobalErrorHandlers();

    // "<prefix><error>\n<stack trace>" to the debug log.
    static void reportError(const char* prefix, const char* what);
};

}  // namespace lumaplan
