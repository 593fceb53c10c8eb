/*
 * Checks the arguments against the known options and either answers them at once with an exit
 * status or lets the start go on. handle() parses first, turns down bad input, then tries help,
 * version and the tasks in that order, returning at the first that applies. It merely accepts the
 * export option; exportFile() fetches the value in a second parse, so it belongs after a handle()
 * that returned no status. Options meant for Qt are declared so that they parse, and nothing here
 * acts on them.
 */
#include "commandline.h"

#include "product.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {
// Options that QGuiApplication and its platform plugins take for themselves; they must not count as unknown.
const QStringList kQtOptionsWithValue = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),
    QStringLiteral("display"),
    QStringLiteral("geometry"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("name"),
    QStringLiteral("title"),
    QStringLiteral("visual"),
};
const QStringList kQtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                              QStringLiteral("dograb"), QStringLiteral("sync")};

// The text is written by hand, not built from the parser's options, so a new option must be added
// here too. Both values go into one arg() call, which leaves a "%2" inside the program's name
// alone.
QString helpText(const QString& program) {
    return QStringLiteral("Usage: %1 [options]\n"
                          "%2, a personal bookmark manager.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help               Show this help and exit.\n"
                          "  -v, --version            Show the version and exit.\n"
                          "  --connect-browsers       Let Firefox and Chromium-family browsers answer the\n"
                          "                           program (their extension and its host), and exit.\n"
                          "  --disconnect-browsers    Undo --connect-browsers, and exit.\n"
                          "  --export FILE            Write every category to FILE as a bookmark file that\n"
                          "                           browsers import, and exit.\n")
        .arg(program, product::title);
}

const QCommandLineOption kExport(QStringLiteral("export"), QString(), QStringLiteral("file"));

// A non-empty valueName makes the option take the next word as its value. Without it, "offscreen"
// in "-platform offscreen" would be left over as a positional argument and end the program with a
// usage error.
void addHidden(QCommandLineParser& parser, const QString& name, const QString& valueName) {
    QCommandLineOption option(name, QString(), valueName);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
}
} // namespace

namespace commandline {

std::optional<int> handle(const QStringList& arguments, QTextStream& out, QTextStream& err, const Tasks& tasks) {
    const QString program = arguments.isEmpty() ? product::name.toLower() : QFileInfo(arguments.first()).fileName();
    QCommandLineParser parser;
    // Qt's own options are spelt with one dash ("-platform offscreen"); they must not read as bundled letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption connectBrowsers(QStringLiteral("connect-browsers"));
    const QCommandLineOption disconnectBrowsers(QStringLiteral("disconnect-browsers"));
    const QCommandLineOption browserRequest = [] {
        QCommandLineOption option(QStringLiteral("browser-request"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        return option;
    }();
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(connectBrowsers);
    parser.addOption(disconnectBrowsers);
    parser.addOption(browserRequest);
    parser.addOption(kExport);
    for (const QString& name : kQtOptionsWithValue)
        addHidden(parser, name, QStringLiteral("value"));
    for (const QString& name : kQtFlags)
        addHidden(parser, name, QString());

    // parse() only records what it finds, where process() would print and exit by itself. Problems
    // are tested before help and version, so "--help --bogus" ends with status 2 and the usage
    // text on err.
    QString problem;
    if (!parser.parse(arguments))
        problem = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        problem = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    else if (parser.isSet(connectBrowsers) && parser.isSet(disconnectBrowsers))
        problem = QStringLiteral("--connect-browsers and --disconnect-browsers exclude each other.");
    if (!problem.isEmpty()) {
        err << program << ": " << problem << "\n\n" << helpText(program);
        err.flush();
        return UsageError;
    }
    if (parser.isSet(help)) {
        out << helpText(program);
        out.flush();
        return 0;
    }
    if (parser.isSet(version)) {
        out << product::title << "\n";
        out.flush();
        return 0;
    }
    // The first option that is set and has a task wins, in the order listed here. An empty task is
    // passed over, since calling an empty std::function throws; the start then goes on.
    for (const auto& [option, task] : {std::pair{&connectBrowsers, &tasks.connectBrowsers},
                                       std::pair{&disconnectBrowsers, &tasks.disconnectBrowsers},
                                       std::pair{&browserRequest, &tasks.browserRequest}}) {
        if (parser.isSet(*option) && *task) {
            const int status = (*task)(out);
            out.flush();
            return status;
        }
    }
    return std::nullopt;
}

QString exportFile(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // With only this option declared, parse() reports "-platform" as unknown, yet "-platform
    // offscreen --export a.html" still yields "a.html". Given twice, the option's last value
    // counts.
    parser.addOption(kExport);
    // Everything else was checked by handle().
    parser.parse(arguments);
    return parser.value(kExport);
}

} // namespace commandline
