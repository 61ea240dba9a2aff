/*
 * Keeps one secret as a whole file: writes go through private folder creation and an atomic file
 * write, reads take the file's full bytes, and the coroutine forms just run the synchronous ones.
 */
#include "cloud/file_secret_store.h"

#include <fstream>
#include <sstream>

#include "core/lumaplan_error.h"
#include "storage/atomic_file.h"
#include "storage/private_files.h"

namespace lumaplan {

FileSecretStore::FileSecretStore(std::filesystem::path file) : m_file(std::move(file)) {}

std::optional<std::string> FileSecretStore::readNow() const {
    std::ifstream in(m_file, std::ios::binary);
    // A missing or unopenable file gives nothing; an empty file gives an empty string, not
    // nothing.
    if (!in)
        return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void FileSecretStore::writeNow(const std::string& value) const {
    // Owner-only from the moment it exists, so the secret is never readable by others, not even briefly.
    try {
        if (m_file.has_parent_path())
            createPrivateFolders(m_file.parent_path());
        writeFileAtomically(m_file, value);
    } catch (const LumaplanError& error) {
        // Only LumaplanError is reworded with this prefix; other exceptions pass through
        // unchanged.
        throw LumaplanError(std::string("Cannot write the session file: ") + error.what());
    }
}

void FileSecretStore::removeNow() const {
    std::error_code ec;
    // Errors, including a file that does not exist, are ignored.
    std::filesystem::remove(m_file, ec);
}

QCoro::Task<std::optional<std::string>> FileSecretStore::read() {
    co_return readNow();
}

QCoro::Task<> FileSecretStore::write(std::string value) {
    writeNow(value);
    co_return;
}

QCoro::Task<> FileSecretStore::remove() {
    removeNow();
    co_return;
}

}  // namespace lumaplan
