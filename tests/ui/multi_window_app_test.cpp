#include "ui/app/multi_window_app.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace lumaplan {
namespace {

TEST(MultiWindowApp, WindowArgumentsComeFromTheThirdOrOnlySecondArgument) {
    struct Case {
        QStringList arguments;
        bool second;
        QString page;
        int keys;
    };
    const Case cases[] = {
        {{"multi_window", "1", R"({"page":"settings","alwaysOnTop":true})"}, true, "settings", 2},
        {{"multi_window", R"({"page":"settings"})"}, true, "settings", 1},
        {{"multi_window", "1", "{not json"}, true, "", 0},
        {{"multi_window", "1", "[1,2]"}, true, "", 0},
        {{"multi_window", "1", "\"text\""}, true, "", 0},
        {{"multi_window", "1", ""}, true, "", 0},
        {{"multi_window"}, true, "", 0},
        {{"multi_window", "1", R"({"page":"a"})", R"({"page":"b"})"}, true, "a", 1},
        {{}, false, "", 0},
        {{"--other", "multi_window"}, false, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MultiWindowApp::isSecondWindow(c.arguments), c.second) << c.arguments.join(' ').toStdString();
        const QJsonObject args = MultiWindowApp::windowArgumentsOf(c.arguments);
        EXPECT_EQ(args.value("page").toString(), c.page) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(args.size(), c.keys) << c.arguments.join(' ').toStdString();
    }
}

TEST(MultiWindowApp, UnknownPagesSayTheyAreUnknown) {
    for (const auto& [page, text] : {std::pair{"settings", "Settings"}, std::pair{"share", "Unknown window type"}}) {
        MultiWindowApp window(QJsonObject{{"page", page}});
        EXPECT_EQ(window.windowTitle(), "Settings - Lumaplan");
        EXPECT_EQ(window.findChild<QLabel*>("pageBody")->text(), text);
    }
}

}  // namespace
}  // namespace lumaplan
