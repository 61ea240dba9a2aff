#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "app/command_line.h"
#include "app/start_up.h"
#include "core/clock.h"
#include "core/log.h"
#include "lumaplan/build_info.h"
#include "storage/box/box_store.h"
#include "storage/log_file.h"
#include "ui/app/box_damage_notices.h"
#include "ui/app/lumaplan_application.h"

namespace {

// With LUMAPLAN_REPORT_FIRST_FRAME set, the program prints how long it took from main() to the first
// painted frame of the planner home page (or of the PC link page when nobody is signed in) and its
// resident memory a moment later, then quits: what the start-up benchmark measures.
class FirstFrameReporter : public QObject {
public:
    explicit FirstFrameReporter(const QElapsedTimer& clock) : m_clock(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done &&
            (watched->objectName() == "plannerHomePage" || watched->objectName() == "pcLinkPage")) {
            m_done = true;
            const qint64 ms = m_clock.elapsed();
            const QString screen = watched->objectName();
            QTimer::singleShot(0, this, [ms, screen] {
                std::printf("first-frame-ms=%lld screen=%s rss-kb=%lld\n", static_cast<long long>(ms),
                            qPrintable(screen), residentKilobytes());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    static long long residentKilobytes() {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').front().toLongLong();
        return -1;
    }

    const QElapsedTimer& m_clock;
    bool m_done = false;
};

// The debug log goes to standard error and to the log file in the state folder (for bug reports). The
// file stays open for the life of the process: lines logged while static objects are destroyed still
// have somewhere to go.
void openLogFile() {
    const std::filesystem::path folder = lumaplan::LogFile::defaultFolder();
    if (folder.empty())
        return;
    auto* log = new lumaplan::LogFile(folder / "lumaplan.log", lumaplan::defaultClock());
    lumaplan::setLogSink([log](std::string_view line) {
        const std::string text = std::string(line) + '\n';
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
        log->write(line);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();

    // --help and --version answer before any window system is needed.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const lumaplan::CommandLine::Result commandLine = lumaplan::CommandLine::parse(arguments);
    switch (commandLine.action) {
        case lumaplan::CommandLine::Action::Help:
        case lumaplan::CommandLine::Action::Version:
            std::fputs(qPrintable(commandLine.text), stdout);
            return 0;
        case lumaplan::CommandLine::Action::Error:
            std::fputs(qPrintable(commandLine.text), stderr);
            return lumaplan::CommandLine::kExitUsage;
        case lumaplan::CommandLine::Action::Run:
            break;
    }

    openLogFile();
    lumaplan::LumaplanApplication app(argc, argv);
    lumaplan::LumaplanApplication::_installGlobalErrorHandlers();
    QCoreApplication::setApplicationName(QStringLiteral("lumaplan"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMAPLAN_VERSION));
    QCoreApplication::setOrganizationName(QString());
    // The desktop entry and icon theme name of an installed planner (the window icon follows the first
    // frame of the screen, see StartUp).
    QGuiApplication::setDesktopFileName(QStringLiteral(LUMAPLAN_APP_ID));

    FirstFrameReporter reporter(sinceStart);
    if (qEnvironmentVariableIsSet("LUMAPLAN_REPORT_FIRST_FRAME"))
        app.installEventFilter(&reporter);

    // Every damaged or unreadable data file is named to the user once, with where its copy is kept.
    lumaplan::BoxDamageNotices damageNotices(lumaplan::BoxStore::instance());
    lumaplan::StartUp startUp(app.arguments().mid(1));
    if (!startUp.run() || startUp.outcome() == false) {
        // Never a silent exit: a file that stopped the start is named before the program ends.
        damageNotices.showPending();
        return 1;
    }
    // Another process of this planner runs and was asked to come to the front.
    if (startUp.handedOver())
        return 0;
    const int status = app.exec();
    // The start also ends in the event loop (after the session is restored): what stopped it there is
    // named too.
    damageNotices.showPending();
    return status;
}
