#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "app/start_up.h"
#include "app/termination_signals.h"
#include "cloud/auth_user.h"
#include "cloud/await_task.h"
#include "cloud/cloud_services.h"
#include "cloud/memory_secret_store.h"
#include "own_home.h"
#include "storage/preferences.h"
#include "support/temp_dir.h"
#include "ui/memo/memo_pad.h"

namespace lumaplan {
namespace {

namespace fs = std::filesystem;

// The whole program, started for a signed-in account in a home of its own, up to its home page.
class SavingOnExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto secrets = std::make_unique<MemorySecretStore>();
        AuthUser user;
        user.uid = "Ab9";
        user.email = "a@example.com";
        user.providerIds = {"google.com"};
        awaitTask(secrets->write(
            nlohmann::json{{"version", 1}, {"refreshToken", "refresh"}, {"user", user.toJson()}}.dump()));
        testing::OwnHome::useCloudInMemory(std::move(secrets));
    }

    // The memo pad of the started program's home page.
    MemoPad* startToMemoPad(StartUp& startUp) {
        if (!startUp.run())
            return nullptr;
        QElapsedTimer waited;
        waited.start();
        MemoPad* pad = nullptr;
        while (!pad && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (startUp.window())
                pad = startUp.window()->findChild<MemoPad*>();
        }
        return pad;
    }

    static void typeInto(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }

    // The bytes of the account's memo pad box, wherever the program keeps its boxes.
    std::string storedMemoPad() const {
        for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
            if (entry.path().filename() == "memo_pad__ab9.box") {
                std::ifstream in(entry.path(), std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return {};
    }

    testing::OwnHome m_ownHome;
    testing::TempDir& home = m_ownHome.dir;
};

// Text typed an instant before the program ends is on the disk afterwards, whichever way it ends:
// the window closed, or a termination signal (a shutdown, Ctrl+C). Only the event loop runs between
// typing and the end; no timer gets to fire.
TEST_F(SavingOnExitTest, TheLastMemoPadEditSurvivesEveryWayTheProgramEnds) {
    const std::vector<std::pair<const char*, std::function<void(StartUp&)>>> ends = {
        {"window closed", [](StartUp& startUp) { startUp.window()->close(); }},
        {"SIGTERM",
         [](StartUp&) {
             std::raise(SIGTERM);
             QCoreApplication::processEvents();
         }},
        {"SIGINT",
         [](StartUp&) {
             std::raise(SIGINT);
             QCoreApplication::processEvents();
         }},
    };
    for (const auto& [how, end] : ends) {
        SCOPED_TRACE(how);
        Preferences::resetInstance();
        fs::remove(home / ".local/share/lumaplan/preferences.json");
        StartUp startUp({});
        MemoPad* pad = startToMemoPad(startUp);
        ASSERT_NE(pad, nullptr);
        pad->editor()->setFocus();
        // Each way types its own words, so an earlier way's save cannot pass for this one's.
        const std::string words = std::string("마지막 말 ") + how;
        typeInto(pad->editor(), QString::fromStdString(words));
        ASSERT_TRUE(pad->saveTimer().isActive());
        end(startUp);
        EXPECT_NE(storedMemoPad().find(words), std::string::npos);
    }
}

// Maximised when the program ended, maximised when it starts again.
TEST_F(SavingOnExitTest, AMaximisedWindowComesBackMaximised) {
    const fs::path support = home / ".local/share/lumaplan";
    fs::create_directories(support);
    std::ofstream(support / "preferences.json")
        << R"({"window_left":100.0,"window_top":80.0,"window_width":1000.0,"window_height":700.0,)"
        << R"("window_maximized":true})";
    StartUp startUp({});
    ASSERT_TRUE(startUp.run());
    ASSERT_NE(startUp.window(), nullptr);
    EXPECT_TRUE(startUp.window()->isMaximized());
    // The frame it comes back to, as far as the screen shows it (the test's screen is 800 pixels wide).
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_EQ(startUp.window()->normalGeometry().size(), QSize(1000, 700).boundedTo(available));
}

TEST(TerminationSignalsTest, ASignalBecomesACallFromTheEventLoop) {
    struct sigaction before = {};
    sigaction(SIGHUP, nullptr, &before);
    std::vector<int> seen;
    {
        TerminationSignals handlers([&seen](int signal) { seen.push_back(signal); });
        ASSERT_TRUE(handlers.isInstalled());
        std::raise(SIGHUP);
        EXPECT_TRUE(seen.empty());  // not inside the handler
        QCoreApplication::processEvents();
        EXPECT_EQ(seen, std::vector<int>{SIGHUP});
    }
    // Gone: the previous handler is back.
    struct sigaction after = {};
    sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace lumaplan
