#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary starts here. Tests run in a fixed zone unless they set one themselves, so that
// local-time expectations hold on any machine; the Qt suites need a platform without a display.
int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (std::getenv("LUMAPLAN_TEST_KEEP_TZ") == nullptr) setenv("TZ", "Asia/Seoul", 1);
    tzset();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
