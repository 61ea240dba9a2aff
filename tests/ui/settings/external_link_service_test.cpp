#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTextBrowser>
#include <filesystem>

#include "support/temp_dir.h"
#include "ui/settings/external_link_service_impl.h"

namespace lumaplan {
namespace {

bool open(const QString& link, std::optional<ExternalLinkServiceImpl::Opener> opener = std::nullopt) {
    return QCoro::waitFor(ExternalLinkServiceImpl::open(link, std::move(opener)));
}

// A link goes to whatever the system has for its scheme; text that is not an absolute link goes
// nowhere.
TEST(ExternalLinkServiceImpl, HandsAbsoluteLinksToTheSystemAndRefusesTheRest) {
    QTextBrowser handler;
    QDesktopServices::setUrlHandler("lumaplan-test", &handler, "setSource");
    EXPECT_TRUE(open(" lumaplan-test://site.example/privacy "));
    EXPECT_EQ(handler.source(), QUrl("lumaplan-test://site.example/privacy"));
    QDesktopServices::unsetUrlHandler("lumaplan-test");

    for (const char* text : {"", "   ", "/privacy", "privacy policy", "http://exa mple.com/%zz"})
        EXPECT_FALSE(open(QString::fromUtf8(text))) << text;

    // A system with no opener at all (the offscreen platform has none) takes nothing.
    if (QGuiApplication::platformName() == "offscreen") {
        EXPECT_FALSE(ExternalLinkServiceImpl::desktopOpener().has_value());
        EXPECT_FALSE(open("https://site.example/privacy"));
    }
}

#ifndef _WIN32
// An opener that starts is not yet a link opened: what it ends with counts (xdg-open ends with 3 when
// no tool takes the link, 4 when the one it ran failed). One still running after its settling time
// has handed the link on.
TEST(ExternalLinkServiceImpl, AnOpenerThatStartsAndFailsHasNotOpenedTheLink) {
    testing::TempDir dir;
    struct Case {
        const char* what;
        const char* script;  // nothing: no such program
        bool opened;
        int settleMs = 60000;  // none of the others comes near it
    };
    const Case cases[] = {
        {"took it", "exit 0", true},
        {"no tool for the link", "exit 3", false},
        {"the tool failed", "exit 4", false},
        {"killed", "kill -9 $$", false},
        {"still running (a browser in the foreground)", "exec sleep 5", true, 100},
        {"not installed", nullptr, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path program = dir / ("opener" + std::to_string(n++));
        if (c.script) {
            testing::writeText(program, std::string("#!/bin/sh\n") + c.script + "\n");
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        }
        ExternalLinkServiceImpl::Opener opener{QString::fromStdString(program.string()),
                                               std::chrono::milliseconds(c.settleMs)};
        EXPECT_EQ(open("https://site.example/privacy", opener), c.opened);
    }
}
#endif

}  // namespace
}  // namespace lumaplan
