/*
 * Tests the capture and wallpaper services against a FakeDesktopBackend installed through
 * DesktopPlatform::setBackend, with real files written into a temporary folder. Each SetUp swaps
 * in a fresh fake and clears the wallpaper service's cache. The tests then set the fake's picture,
 * failing list, reason or wallpaper candidates and check what the services make of them.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <memory>

#include "desktop/desktop_capture_service.h"
#include "desktop/desktop_platform.h"
#include "desktop/desktop_wallpaper_service.h"
#include "support/fake_desktop_backend.h"
#include "support/temp_dir.h"

namespace lumaplan {
namespace {

class DesktopPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<FakeDesktopBackend>();
        fake = backend.get();
        DesktopPlatform::setBackend(std::move(backend));
        // Cleared on each SetUp so that no wallpaper result from an earlier test carries over into
        // this one.
        DesktopWallpaperService::clearCache();
    }

    // Writes the given bytes as they are, so a file can carry a picture's name and extension
    // without being a picture.
    std::string file(const std::string& name, const std::string& bytes) {
        const auto path = dir.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Writes a real 8 × 6 PNG through Qt, the size the image-source test expects back.
    std::string picture(const std::string& name) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(QColor(30, 90, 160));
        const auto path = (dir.path() / name).string();
        image.save(QString::fromStdString(path), "PNG");
        return path;
    }

    lumaplan::testing::TempDir dir;
    FakeDesktopBackend* fake = nullptr;
};

TEST_F(DesktopPicturesTest, CaptureGivesTheBackendsPictureOrNone) {
    // 2 × 1 × 4 = 8 bytes, so the size matches and the capture passes through.
    fake->picture = DesktopPicture{2, 1, std::vector<std::uint8_t>(8, 50)};
    const auto taken = DesktopCaptureService::captureDesktop(2, 1);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->width, 2);

    // A picture that does not hold width × height × 4 bytes is none.
    fake->picture = DesktopPicture{3, 3, std::vector<std::uint8_t>(8, 50)};
    // Here 3 × 3 × 4 = 36 bytes are needed and only 8 are given.
    EXPECT_FALSE(DesktopCaptureService::captureDesktop(3, 3));
    fake->picture.reset();
    // With no picture from the backend and a 0 × -4 request, the result is none.
    EXPECT_FALSE(DesktopCaptureService::captureDesktop(0, -4));
    fake->failing = {"captureDesktop"};
    EXPECT_FALSE(DesktopCaptureService::captureDesktop(10, 10));
    // A non-empty reason marks the backend unavailable. failing and captures are cleared so that
    // only the reason can explain the none, and so the check that follows sees no recorded call.
    fake->reason = "no X11";
    fake->failing.clear();
    fake->captures.clear();
    EXPECT_FALSE(DesktopCaptureService::captureDesktop(10, 10));
    EXPECT_TRUE(fake->captures.empty()) << "an unavailable backend is not asked";
}

TEST_F(DesktopPicturesTest, WallpaperIsTheFirstCandidateThatDecodes) {
    const std::string good = picture("sunset.png");
    // The transcoded wallpaper has no extension: its content says what it is.
    const std::string noExtension = picture("TranscodedWallpaper");
    struct Case {
        const char* name;
        std::vector<std::string> candidates;
        std::optional<std::string> expected;
    };
    // Each case replaces the fake's candidate list. The expected path is the first candidate
    // naming a readable file that decodes, or none.
    const Case cases[] = {
        {"solid colour desktop", {}, std::nullopt},
        {"deleted file, then a good one", {(dir.path() / "gone.jpg").string(), good}, good},
        {"blank path", {"   ", good}, good},
        {"not a picture", {file("notes.png", "this is text, not a PNG")}, std::nullopt},
        {"a folder", {dir.path().string()}, std::nullopt},
        {"no extension decodes by content", {noExtension}, noExtension},
    };
    for (const Case& c : cases) {
        fake->wallpapers = c.candidates;
        const auto path = DesktopWallpaperService::getCurrentPath();
        // The found path is a QString. It is turned into std::string so it compares with the
        // expected value, with none matching none.
        EXPECT_EQ(path ? std::optional<std::string>(path->toStdString()) : std::nullopt, c.expected)
            << c.name;
        if (path) {
            // Any path the service picks must also build an image provider.
            EXPECT_TRUE(DesktopWallpaperService::buildImageProvider(*path)) << c.name;
        }
    }
}

TEST_F(DesktopPicturesTest, ImageSourceNeedsAUsableFileThatDecodes) {
    const std::string good = picture("a.png");
    // An empty path, a blank path and a .jpg whose content does not decode all build no provider.
    EXPECT_FALSE(DesktopWallpaperService::buildImageProvider(QString()));
    EXPECT_FALSE(DesktopWallpaperService::buildImageProvider(QStringLiteral("  ")));
    EXPECT_FALSE(
        DesktopWallpaperService::buildImageProvider(QString::fromStdString(file("b.jpg", "\xFF\xD8 cut"))));
    const auto image = DesktopWallpaperService::buildImageProvider(QString::fromStdString(good));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(8, 6));
    // A file that became unreadable is not usable any more.
    std::filesystem::permissions(good, std::filesystem::perms::none);
    // (Root reads it all the same.)
    if (!QFile(QString::fromStdString(good)).open(QIODevice::ReadOnly)) {
        // Checked only when the file really cannot be opened after its permissions were removed.
        EXPECT_FALSE(DesktopWallpaperService::buildImageProvider(QString::fromStdString(good)));
    }
}

}  // namespace
}  // namespace lumaplan
