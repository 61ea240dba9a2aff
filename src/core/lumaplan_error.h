#pragma once

#include <stdexcept>
#include <string>

namespace lumaplan {

// The one base of the errors that the planner's services throw at their boundaries. `code()` is the
// machine-readable kind where there is one ("invalid-argument", "not-found", …), empty otherwise;
// what() is the text a person reads.
class LumaplanError : public std::runtime_error {
public:
    explicit LumaplanError(const std::string& message, std::string code = {})
        : std::runtime_error(message), m_code(std::move(code)) {}

    const std::string& code() const { return m_code; }

private:
    std::string m_code;
};

// Text that does not have the form a reader requires (a time text, a JSON form, a number).
class FormatError : public LumaplanError {
public:
    explicit FormatError(const std::string& message) : LumaplanError(message, "format") {}
};

}  // namespace lumaplan
