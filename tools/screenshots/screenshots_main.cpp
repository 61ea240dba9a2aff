// lumaplan_screenshots OUT_DIR [--only NAME] [--langs ko,ja,en] [--themes light,dark] [--preset ID]
//                      [--font KEY] [--scale FACTOR] [--tutorial DIR]
//
// --font KEY, --scale FACTOR: the font of the catalogue and the text scale the user chose (default: the
// system font at 1.0).
// --tutorial DIR: afterwards, makes the tutorial's pictures (DIR/tuto1.png … tuto5.png) from the Korean
// screens just rendered (assets/tutorial holds the ones the program ships).
//
// Renders each registered screen for each language and brightness into OUT_DIR/NAME-LANG-THEME.png.
// Runs on any Qt platform (xvfb-run or QT_QPA_PLATFORM=offscreen); the planner's data lives in a
// temporary folder filled with sample to-dos, so the user's own data is never touched.
#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <optional>

#include "core/clock.h"
#include "sample_world.h"
#include "screen_registry.h"
#include "tutorial_pictures.h"
#include "ui/l10n/translation_installer.h"
#include "ui/theme/font_loader.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/theme/theme_presets.h"

using namespace lumaplan;
using namespace lumaplan::screenshots;

std::vector<ScreenMaker>& ScreenRegistry::all() {
    static std::vector<ScreenMaker> makers;
    return makers;
}

std::unique_ptr<QWidget> lumaplan::screenshots::inWindow(QWidget* content, const ScreenContext& context) {
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Lumaplan"));
    window->setCentralWidget(content);
    window->resize(context.width, context.height);
    return window;
}

// Rows fading in, cross-fades and the like: the picture shows where they end.
void settleAnimations(QWidget& widget) {
    QElapsedTimer waited;
    waited.start();
    const auto running = [&widget] {
        for (const QAbstractAnimation* animation : widget.findChildren<QAbstractAnimation*>())
            if (animation->state() == QAbstractAnimation::Running)
                return true;
        return false;
    };
    while (running() && waited.elapsed() < 2000) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: lumaplan_screenshots OUT_DIR [--only NAME] [--langs ko,ja,en] "
                     "[--themes light,dark] [--preset ID] [--font KEY] [--scale FACTOR] [--tutorial DIR]\n");
        return 2;
    }
    const QString out = args[1];
    QString only;
    QStringList langs = {"ko", "ja", "en"};
    QStringList themes = {"light", "dark"};
    QString preset = "default";
    QString tutorialDir;
    std::optional<QString> font;
    double scale = 1.0;
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == "--only")
            only = args[i + 1];
        else if (args[i] == "--langs")
            langs = args[i + 1].split(',');
        else if (args[i] == "--themes")
            themes = args[i + 1].split(',');
        else if (args[i] == "--preset")
            preset = args[i + 1];
        else if (args[i] == "--tutorial")
            tutorialDir = args[i + 1];
        else if (args[i] == "--font")
            font = args[i + 1];
        else if (args[i] == "--scale")
            scale = args[i + 1].toDouble();
    }
    QDir().mkpath(out);
    FontLoader::loadBundledFonts();

    QTemporaryDir folder;
    SampleWorld world(folder.path());

    int written = 0;
    for (const QString& lang : langs) {
        TranslationInstaller::installLanguage(app, lang);
        for (const QString& brightness : themes) {
            const ThemePreset& chosen = ThemePresets::byId(preset);
            const Theme theme =
                brightness == "dark" ? buildDarkTheme(font, &chosen) : buildLightTheme(font, &chosen);
            ThemeApplier::apply(app, theme, scale > 0 ? scale : 1.0);
            for (const ScreenMaker& maker : ScreenRegistry::all()) {
                if (!only.isEmpty() && maker.name != only)
                    continue;
                world.reset();
                const ScreenContext context;
                std::unique_ptr<QWidget> widget = maker.make(context);
                if (!widget)
                    continue;
                widget->setAttribute(Qt::WA_DontShowOnScreen, true);
                widget->show();
                if (widget->size().isEmpty() || widget->isWindow())
                    widget->resize(widget->size().isEmpty() ? QSize(context.width, context.height)
                                                            : widget->size());
                for (int i = 0; i < 5; ++i)
                    QApplication::processEvents();
                if (maker.prepare)
                    maker.prepare(*widget);
                for (int i = 0; i < 5; ++i)
                    QApplication::processEvents();
                settleAnimations(*widget);
                const QString file = QStringLiteral("%1/%2-%3-%4.png").arg(out, maker.name, lang, brightness);
                if (!widget->grab().save(file)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                    return 1;
                }
                std::printf("%s\n", qPrintable(file));
                ++written;
            }
        }
    }
    if (!tutorialDir.isEmpty() && writeTutorialPictures(out, tutorialDir) < 5)
        return 1;
    return written > 0 ? 0 : 1;
}
