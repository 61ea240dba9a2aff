/*
 * Reads the planner's arguments before any GUI object exists and turns them into one Result: Run,
 * Help or Version with the text to print, or Error with a message ending in the usage line. Help
 * and version are the only options that change the outcome. The toolkit's own options are declared
 * only so that the parser accepts them and they do not count as errors. A command line starting
 * with "multi_window" is not parsed at all.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "lumaplan/build_info.h"

namespace lumaplan {

namespace {

// Appended to every error message and inserted as the first line of the help text.
constexpr char kUsage[] = "usage: lumaplan [--help] [--version] [toolkit options such as -platform NAME]";

// The options QGuiApplication and QApplication take from the command line themselves.
const char* const kToolkitValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "qmljsdebugger", "name",    "title",
    "visual",
};
// Toolkit options that take no value, declared as plain flags.
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The usage line fills %1, so the help text opens with the same line that errors end with.
QString helpText() {
    return QStringLiteral(
               "%1\n"
               "\n"
               "Lumaplan: a month calendar with memos, holidays and recurring events, the day's to-dos, a "
               "memo pad\n"
               "and weekly quests, on the desktop; synced with your account when you link this computer.\n"
               "\n"
               "  -h, --help      show this text and exit\n"
               "  -v, --version   show the version and exit\n"
               "\n"
               "The planner's data can also be read and changed from a shell with lumaplan-cli.\n")
        .arg(QLatin1String(kUsage));
}

}  // namespace

// The first failing check wins: a parse error, then help, then version, then a positional
// argument. Anything that passes all of them returns the default Result, which is Run with empty
// text.
CommandLine::Result CommandLine::parse(const QStringList& arguments) {
    // The settings window: this program again, with its window arguments.
    if (arguments.value(0) == QLatin1String("multi_window"))
        return {};

    QCommandLineParser parser;
    // "-platform offscreen", as the toolkit spells its options, is one option, not eight flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Each option has a short and a long name, so "-h" and "--help" set the same option.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // Declared with a value name, so "-style fusion" takes "fusion" as the option's value. Without
    // it, "fusion" would be left as a positional argument and rejected below.
    for (const char* name : kToolkitValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : kToolkitFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    // QCommandLineParser skips the first entry as the program name.
    if (!parser.parse(QStringList{QStringLiteral("lumaplan")} + arguments))
        return {Action::Error,
                QStringLiteral("lumaplan: %1\n%2\n").arg(parser.errorText(), QLatin1String(kUsage))};
    // Help is checked before version, so "--help --version" prints only the help text.
    if (parser.isSet(help))
        return {Action::Help, helpText()};
    if (parser.isSet(version))
        return {Action::Version, QStringLiteral("lumaplan " LUMAPLAN_VERSION "\n")};
    // Only the first stray word is named: "lumaplan foo bar" gives "lumaplan: unexpected argument
    // 'foo'" followed by the usage line.
    if (!parser.positionalArguments().isEmpty()) {
        return {Action::Error, QStringLiteral("lumaplan: unexpected argument '%1'\n%2\n")
                                   .arg(parser.positionalArguments().front(), QLatin1String(kUsage))};
    }
    // Toolkit options are accepted here but otherwise ignored; the application object reads them
    // again from argc and argv.
    return {};
}

}  // namespace lumaplan
