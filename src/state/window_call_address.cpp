#include "state/window_call_address.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "core/log.h"
#include "storage/app_folders.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace lumaplan {

namespace {

#ifndef Q_OS_WIN
// A folder that this user owns and nobody else may enter, and that is not a link to somewhere else.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}
#endif

}  // namespace

std::optional<QString> WindowCallAddress::privateFolder() {
#ifdef Q_OS_WIN
    // Named pipes have no folder; their access list (the server's user only) keeps them private.
    return QString();
#else
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    const QString folder = QDir::tempPath() + QStringLiteral("/lumaplan-%1").arg(::geteuid());
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        logLine("[WindowCall] cannot make " + folder.toStdString());
        return std::nullopt;
    }
    // A folder of ours left open by an older version or a umask: closed again. Someone else's, or a
    // link, is never trusted.
    struct stat info {};
    if (::lstat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
        ::chmod(encoded.constData(), 0700);
    if (!isPrivateFolder(folder)) {
        logLine("[WindowCall] " + folder.toStdString() +
                " is not a private folder of this user; windows cannot talk");
        return std::nullopt;
    }
    return folder;
#endif
}

std::optional<QString> WindowCallAddress::of(const QString& role) {
    const std::optional<QString> folder = privateFolder();
    if (!folder)
        return std::nullopt;
    const QString support =
        QDir::cleanPath(QString::fromStdString(AppFolders::applicationSupport().string()));
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(support.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
#ifdef Q_OS_WIN
    const QString user = qEnvironmentVariable("USERNAME");
    return QStringLiteral("lumaplan-%1-%2-%3").arg(user, hash, role);
#else
    return *folder + QStringLiteral("/%1-%2.sock").arg(hash, role);
#endif
}

}  // namespace lumaplan
