/*
 * Keeps one secret in the OS keychain through QtKeychain jobs, under service "Lumaplan" and this
 * store's key. Each job is started and then awaited on its finished signal, with an owner-only
 * FileSecretStore as the fallback. A write goes to the keychain and clears the file on success, or
 * goes to the file when the keychain fails. A read tries the keychain first and then the file, and
 * remove clears both.
 */
#include "cloud/keychain_secret_store.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include "core/log.h"

namespace lumaplan {

namespace {

const QString kService = QStringLiteral("Lumaplan");

// Errors taken to mean no usable keychain: on read they fall through to the file without being
// logged.
bool noKeychain(QKeychain::Error error) {
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError || error == QKeychain::AccessDenied;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString key, std::filesystem::path fallbackFile)
    : m_key(std::move(key)), m_fallback(std::move(fallbackFile)) {}

QCoro::Task<std::optional<std::string>> KeychainSecretStore::read() {
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(m_key);
    // Turns off QtKeychain's own plain-text fallback, so only the owner-only file is used when the
    // keychain is unavailable.
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const auto error = job->error();
    if (error == QKeychain::NoError)
        co_return job->textData().toStdString();
    // Only unexpected errors are logged; a missing entry or absent keychain is the normal path to
    // the file.
    if (error != QKeychain::EntryNotFound && !noKeychain(error))
        logLine("[KeychainSecretStore] read failed: " + job->errorString().toStdString());
    // The value may have been written to the file while no keychain was available.
    co_return m_fallback.readNow();
}

QCoro::Task<> KeychainSecretStore::write(std::string value) {
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(m_key);
    job->setInsecureFallback(false);
    job->setTextData(QString::fromStdString(value));
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    // Once the keychain holds the secret, the file copy is deleted so it does not stay on disk.
    if (job->error() == QKeychain::NoError) {
        m_fallback.removeNow();
        co_return;
    }
    logLine("[KeychainSecretStore] no keychain, using the owner-only file: " +
            job->errorString().toStdString());
    m_fallback.writeNow(value);
}

QCoro::Task<> KeychainSecretStore::remove() {
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(m_key);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    // The file is removed whatever the keychain job reported, so a secret written while no
    // keychain answered is cleared too.
    m_fallback.removeNow();
}

}  // namespace lumaplan
