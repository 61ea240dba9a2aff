/*
 * Tests that damaged or unreadable box files are reported to the user through a callback, which
 * the fixture records into a list. A damaged box still opens, and its notice arrives later from
 * the event loop. A box that cannot be read throws, and its notice is pulled out at once with
 * showPending. Each file is reported once.
 */
#include "ui/app/box_damage_notices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "core/clock.h"
#include "storage/box/box_store.h"
#include "storage/box/box_test_support.h"

namespace lumaplan {
namespace {

using namespace testing_box;

struct Shown {
    QString title;
    QString text;
    bool error;
};

class BoxDamageNoticesTest : public ::testing::Test {
protected:
    BoxDamageNoticesTest() {
        store.setCurrentFolder(folder.path().string());
        store.setClock(&clock);
    }

    TempFolder folder;
    // Fixed clock time in milliseconds; it reappears as the suffix of the kept copy's file name.
    FakeClock clock{DateTime::fromMillisecondsSinceEpoch(1735689600000)};
    BoxStore store{systemBoxFileSystem()};
    std::vector<Shown> shown;
    // Declared after store and shown, which it binds, so both exist when it is built and outlive
    // it.
    BoxDamageNotices notices{store,
                             [this](const QString& title, const QString& text, const QString&, bool error) {
                                 shown.push_back({title, text, error});
                             }};
};

// The user hears once about each damaged file, with its name and where the file as it was is kept.
TEST_F(BoxDamageNoticesTest, EachDamagedFileIsNamedOnceWithItsCopy) {
    Bytes middle = frame(intKey(2), ByteBuilder().tText("two").bytes());
    // Flipping one bit inside the middle frame damages only that record and leaves the first and
    // third readable.
    middle[12] ^= 0x01;
    writeFile(folder / "damaged.box", concat({frame(intKey(1), ByteBuilder().tText("one").bytes()), middle,
                                              frame(intKey(3), ByteBuilder().tText("three").bytes())}));
    store.openBox("damaged");
    EXPECT_TRUE(shown.empty()) << "shown from the event loop, not inside the opening";
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].error);
    const std::string file = (folder / "damaged.box").string();
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(file)));
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(file + ".corrupted.1735689600000")));
    EXPECT_TRUE(shown[0].text.contains("missing"));

    // Closing and reopening the same damaged file must not produce a second notice.
    store.box("damaged")->close();
    store.openBox("damaged");
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 1u);
}

// When the start stops at a file this version cannot read, the message comes before the program ends.
TEST_F(BoxDamageNoticesTest, AnUnreadableFileIsNamedWithItsCopyAndANewerVersion) {
    writeFile(folder / "newer.box", frame(intKey(1), {45, 0}));
    EXPECT_THROW(store.openBox("newer"), BoxError);
    // The open threw, so nothing has reached the event loop yet; showPending delivers the notice
    // synchronously, and the later processEvents adds nothing.
    notices.showPending();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].error);
    EXPECT_TRUE(shown[0].text.contains(QString::fromStdString((folder / "newer.box").string())));
    EXPECT_TRUE(shown[0].text.contains("newer version"));
    EXPECT_TRUE(shown[0].text.contains(".unreadable."));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
}  // namespace lumaplan
