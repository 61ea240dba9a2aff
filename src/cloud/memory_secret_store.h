#pragma once

#include "cloud/secret_store.h"

namespace lumaplan {

// A secret store that lives only as long as the object: tests and throwaway sessions.
class MemorySecretStore final : public SecretStore {
public:
    // A copy: this QCoro moves from a non-const lvalue given to co_return.
    QCoro::Task<std::optional<std::string>> read() override { co_return std::optional<std::string>(m_value); }
    QCoro::Task<> write(std::string value) override {
        m_value = std::move(value);
        co_return;
    }
    QCoro::Task<> remove() override {
        m_value.reset();
        co_return;
    }

    const std::optional<std::string>& value() const { return m_value; }

private:
    std::optional<std::string> m_value;
};

}  // namespace lumaplan
