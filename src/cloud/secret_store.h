#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace lumaplan {

// Where the signed-in session (refresh token and the user it belongs to) is kept between runs. The
// value is a secret: implementations keep it out of the preferences file and out of the log.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The stored value, or nothing when none is stored.
    virtual QCoro::Task<std::optional<std::string>> read() = 0;
    virtual QCoro::Task<> write(std::string value) = 0;
    virtual QCoro::Task<> remove() = 0;
};

}  // namespace lumaplan
