#pragma once

#include <QString>

#include "cloud/file_secret_store.h"
#include "cloud/secret_store.h"

namespace lumaplan {

// The session secret in the operating system's keychain (Windows Credential Manager, Secret Service,
// macOS Keychain) through QtKeychain, under service "Lumaplan" and the given key. Where no keychain
// service answers (a headless machine without a Secret Service), the owner-only file takes its place;
// QtKeychain's own plain-text fallback is never used.
class KeychainSecretStore final : public SecretStore {
public:
    KeychainSecretStore(QString key, std::filesystem::path fallbackFile);

    QCoro::Task<std::optional<std::string>> read() override;
    QCoro::Task<> write(std::string value) override;
    QCoro::Task<> remove() override;

private:
    QString m_key;
    FileSecretStore m_fallback;
};

}  // namespace lumaplan
