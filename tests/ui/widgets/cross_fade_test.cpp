#include "ui/widgets/cross_fade.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPropertyAnimation>

namespace lumaplan {
namespace {

void deleteLaterNow() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(CrossFade, FadesAPictureOfTheOldLookOutOverTheWidget) {
    QWidget host;
    host.resize(200, 100);
    auto* label = new QLabel(QStringLiteral("old"), &host);

    // Hidden: the change happens at once, nothing is laid over.
    EXPECT_EQ(CrossFade::start(&host, 300), nullptr);

    host.show();
    CrossFade* fade = CrossFade::start(&host, 300);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(CrossFade::runningOver(&host), fade);
    EXPECT_EQ(fade->animation()->duration(), 300);
    EXPECT_EQ(fade->geometry(), host.rect());
    EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(fade->opacity(), 1.0);

    // It stays over the widget while it changes and grows.
    label->setText(QStringLiteral("new"));
    auto* added = new QLabel(QStringLiteral("added"), &host);
    added->show();
    EXPECT_EQ(host.children().last(), fade);
    host.resize(260, 140);
    EXPECT_EQ(fade->geometry(), host.rect());

    // A second change while the first fade runs takes over from it.
    fade->animation()->setCurrentTime(150);
    CrossFade* second = CrossFade::start(&host, 300);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(host.findChildren<CrossFade*>().size(), 1);

    // At its end the picture is gone.
    second->animation()->setCurrentTime(300);
    EXPECT_EQ(second->opacity(), 0.0);
    deleteLaterNow();
    EXPECT_EQ(CrossFade::runningOver(&host), nullptr);
}

}  // namespace
}  // namespace lumaplan
