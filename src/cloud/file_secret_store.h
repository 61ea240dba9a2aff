#pragma once

#include <filesystem>

#include "cloud/secret_store.h"

namespace lumaplan {

// A secret in a file that only its owner may read or write (mode 0600, created so from the start and
// replaced atomically). Used where the system has no keychain service, such as a headless machine.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(std::filesystem::path file);

    QCoro::Task<std::optional<std::string>> read() override;
    QCoro::Task<> write(std::string value) override;
    QCoro::Task<> remove() override;

    // Synchronous forms of the same operations.
    std::optional<std::string> readNow() const;
    void writeNow(const std::string& value) const;
    void removeNow() const;

    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
};

}  // namespace lumaplan
