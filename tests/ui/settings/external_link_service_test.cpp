#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTextBrowser>

#include "ui/settings/external_link_service_impl.h"

namespace lumaplan {
namespace {

// A link goes to whatever the system has for its scheme; text that is not an absolute link goes
// nowhere.
TEST(ExternalLinkServiceImpl, HandsAbsoluteLinksToTheSystemAndRefusesTheRest) {
    QTextBrowser handler;
    QDesktopServices::setUrlHandler("lumaplan-test", &handler, "setSource");
    EXPECT_TRUE(ExternalLinkServiceImpl::open(" lumaplan-test://site.example/privacy "));
    EXPECT_EQ(handler.source(), QUrl("lumaplan-test://site.example/privacy"));
    QDesktopServices::unsetUrlHandler("lumaplan-test");

    for (const char* text : {"", "   ", "/privacy", "privacy policy", "http://exa mple.com/%zz"})
        EXPECT_FALSE(ExternalLinkServiceImpl::open(QString::fromUtf8(text))) << text;

    // A system with no opener at all (the offscreen platform has none) takes nothing.
    if (QGuiApplication::platformName() == "offscreen") {
        EXPECT_FALSE(ExternalLinkServiceImpl::open("https://site.example/privacy"));
    }
}

}  // namespace
}  // namespace lumaplan
