/*
 * Opens an address with the system's handler and reports whether something took it. open(link)
 * picks the opener through desktopOpener(). On X11 or Wayland, xdg-open found on PATH is run as a
 * child process and judged by how it ends. On any other platform, or when xdg-open is not on PATH,
 * the address goes to QDesktopServices. Addresses that are not absolute are refused before either
 * path is taken.
 */
#include "ui/settings/external_link_service_impl.h"

#include <qcoro/qcoroprocess.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "core/log.h"

namespace lumaplan {

std::optional<ExternalLinkServiceImpl::Opener> ExternalLinkServiceImpl::desktopOpener() {
#ifdef _WIN32
    return std::nullopt;
#else
    const QString platform = QGuiApplication::platformName();
    // Matches "xcb" and every platform name that begins with "wayland", such as "wayland-egl";
    // offscreen and any other platform fall through to QDesktopServices.
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return std::nullopt;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return std::nullopt;
    return Opener{program};
#endif
}

QCoro::Task<bool> ExternalLinkServiceImpl::open(QString link) {
    co_return co_await open(std::move(link), desktopOpener());
}

QCoro::Task<bool> ExternalLinkServiceImpl::open(QString link, std::optional<Opener> opener) {
    // StrictMode refuses characters not allowed in a URL rather than repairing them; surrounding
    // spaces are trimmed first, and a bare "privacy" parses but is relative, so it is refused.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme().isEmpty()) {
        logLine("[ExternalLink] not a link: " + link.toStdString());
        co_return false;
    }
    if (!opener) {
        if (!QDesktopServices::openUrl(url)) {
            logLine("[ExternalLink] nothing opened " + url.toString().toStdString());
            co_return false;
        }
        co_return true;
    }
    // The process lives on while the opener runs (it may wait for the browser it started).
    auto* process = new QProcess;
    process->setProgram(opener->program);
    // The fully encoded form hands the address over as one plain ASCII argument, with spaces and
    // non-ASCII characters percent-encoded.
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    // All three streams go to the null device, so no pipe is set up for output that is never read.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!co_await qCoro(process).waitForStarted()) {
        logLine("[ExternalLink] the opener " + opener->program.toStdString() +
                " could not be started: " + process->errorString().toStdString());
        process->deleteLater();
        co_return false;
    }
    // A false result after the settle time means the opener is still running, which counts as
    // opened; the finished signal then deletes the process whenever it ends.
    if (!co_await qCoro(process).waitForFinished(opener->settle)) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        co_return true;
    }
    // A crash or any non-zero exit code counts as a failure.
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!opened) {
        logLine("[ExternalLink] " + opener->program.toStdString() + " did not open " +
                url.toString().toStdString() + " (exit status " + std::to_string(process->exitCode()) + ")");
    }
    process->deleteLater();
    co_return opened;
}

}  // namespace lumaplan
