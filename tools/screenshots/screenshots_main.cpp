// lumaplan_screenshots OUT_DIR [--only NAME] [--langs ko,ja,en] [--themes light,dark]
//
// Renders each registered screen for each language and brightness into OUT_DIR/NAME-LANG-THEME.png.
// Runs on any Qt platform (xvfb-run or QT_QPA_PLATFORM=offscreen); the planner's data lives in a
// temporary folder filled with sample to-dos, so the user's own data is never touched.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

#include "core/clock.h"
#include "sample_world.h"
#include "screen_registry.h"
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: lumaplan_screenshots OUT_DIR [--only NAME] [--langs ko,ja,en] "
                             "[--themes light,dark] [--preset ID]\n");
        return 2;
    }
    const QString out = args[1];
    QString only;
    QStringList langs = {"ko", "ja", "en"};
    QStringList themes = {"light", "dark"};
    QString preset = "default";
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == "--only")
            only = args[i + 1];
        else if (args[i] == "--langs")
            langs = args[i + 1].split(',');
        else if (args[i] == "--themes")
            themes = args[i + 1].split(',');
        else if (args[i] == "--preset")
            preset = args[i + 1];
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
            const Theme theme = brightness == "dark" ? buildDarkTheme(std::nullopt, &chosen)
                                                     : buildLightTheme(std::nullopt, &chosen);
            ThemeApplier::apply(app, theme);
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
                    widget->resize(widget->size().isEmpty() ? QSize(context.width, context.height) : widget->size());
                for (int i = 0; i < 5; ++i)
                    QApplication::processEvents();
                if (maker.prepare)
                    maker.prepare(*widget);
                for (int i = 0; i < 5; ++i)
                    QApplication::processEvents();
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
    return written > 0 ? 0 : 1;
}
