/*
 * Writes C++ exceptions that escape Qt event delivery or reach std::terminate to the debug log,
 * each with a stack trace. notify catches and carries on with the event reported as unhandled;
 * onTerminate logs and then aborts, but only after _installGlobalErrorHandlers has installed it.
 */
#include "ui/app/lumaplan_application.h"

#include <execinfo.h>

#include <cstdlib>
#include <exception>
#include <string>

#include "core/log.h"

namespace lumaplan {

namespace {

std::string stackTrace() {
    // At most 64 frames are captured; a deeper stack loses its outermost callers.
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    char** symbols = ::backtrace_symbols(frames, count);
    std::string trace;
    for (int i = 0; i < count && symbols; ++i) {
        trace += symbols[i];
        trace += '\n';
    }
    // backtrace_symbols returns one malloc'd block for all strings, so one free releases it; when
    // it returns null the loop adds nothing.
    std::free(symbols);
    return trace;
}

[[noreturn]] void onTerminate() {
    const char* what = "unknown error";
    std::string text;
    if (auto current = std::current_exception()) {
        try {
            // Rethrowing is how the active exception's type is read; anything not derived from
            // std::exception keeps "unknown error".
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            text = e.what();
            what = text.c_str();
        } catch (...) {
        }
    }
    LumaplanApplication::reportError("UNCAUGHT: ", what);
    std::abort();
}

}  // namespace

LumaplanApplication::LumaplanApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool LumaplanApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportError("UNCAUGHT: ", e.what());
    } catch (...) {
        reportError("UNCAUGHT: ", "unknown error");
    }
    return false;
}

void LumaplanApplication::_installGlobalErrorHandlers() { std::set_terminate(onTerminate); }

void LumaplanApplication::reportError(const char* prefix, const char* what) {
    logLine(std::string(prefix) + what + "\n" + stackTrace());
}

}  // namespace lumaplan
