// The `startup` library: turns the planner's start with the user's session on and off. Two C exports,
// one byte in and a byte or a 32-bit status out; nothing else crosses this boundary.
#include <cstdint>

#include "startup_entry.h"

#ifdef _WIN32
#define LUMAPLAN_STARTUP_EXPORT extern "C" __declspec(dllexport)
constexpr std::int32_t kOutOfMemory = 14;  // ERROR_OUTOFMEMORY
#else
#include <cerrno>
#define LUMAPLAN_STARTUP_EXPORT extern "C" __attribute__((visibility("default")))
constexpr std::int32_t kOutOfMemory = ENOMEM;
#endif

// 1 when the planner is registered to start with the user's session, 0 otherwise.
LUMAPLAN_STARTUP_EXPORT std::uint8_t isStartupEnabled() {
    try {
        return lumaplan::StartupEntry::isEnabled();
    } catch (...) {
        return 0;
    }
}

// A non-zero byte registers the running program, zero removes it; 0 on success, else an error code.
LUMAPLAN_STARTUP_EXPORT std::int32_t setStartup(std::uint8_t startup) {
    try {
        return lumaplan::StartupEntry::set(startup);
    } catch (...) {
        return kOutOfMemory;
    }
}
