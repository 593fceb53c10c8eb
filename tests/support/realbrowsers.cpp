/*
 * Runs the installed browsers as child processes in an environment cut off from the user's own,
 * and judges success by the files they leave as well as by how they end. Making a Firefox profile
 * takes two runs, the first to create the profile folder and the second to fill it, while Chromium
 * needs one. The calls block, for up to several minutes if a browser hangs.
 */
#include "realbrowsers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A headless browser on a busy machine may take a minute to make its profile.
constexpr int kBrowserMs = 180000;

// The XDG folders are dropped because they would take precedence over the new HOME, and the
// display and bus variables so that the browser does not join the running desktop session.
// XDG_CONFIG_HOME is put back last, or the removal would undo it.
QProcessEnvironment environmentOf(const QString& home, const QString& configHome) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "DISPLAY", "WAYLAND_DISPLAY",
                             "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    if (!configHome.isEmpty())
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return environment;
}

bool run(const QString& program, const QStringList& arguments, const QString& home, const QString& configHome) {
    QProcess process;
    process.setProcessEnvironment(environmentOf(home, configHome));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // This is also false when the program could not be started. After a kill the second wait
    // collects the process, so that it is not still running when the QProcess is destroyed.
    if (!process.waitForFinished(kBrowserMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
} // namespace

namespace realbrowsers {

bool available() {
    return !QStandardPaths::findExecutable(QStringLiteral("firefox-esr")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty();
}

bool makeFirefoxProfile(const QString& home, const QString& configHome) {
    const QTemporaryDir shot;
    if (!run(QStringLiteral("firefox-esr"),
             {QStringLiteral("--headless"), QStringLiteral("--screenshot"), shot.filePath(QStringLiteral("s.png")),
              QStringLiteral("about:blank")},
             home, configHome))
        return false;
    // A first start that only takes a screenshot makes no places.sqlite; a user's first browsing does.
    const QString profile = firefoxDefaultProfile(
        (configHome.isEmpty() ? home + QStringLiteral("/.config") : configHome) + QStringLiteral("/mozilla/firefox"));
    // Without a profile folder there is no place to watch for the database.
    if (profile.isEmpty())
        return false;
    QProcess browser;
    browser.setProcessEnvironment(environmentOf(home, configHome));
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(QStringLiteral("firefox-esr"), {QStringLiteral("--headless"), QStringLiteral("about:blank")});
    const QString places = profile + QStringLiteral("/places.sqlite");
    // The result is kept rather than returned at once, so that the browser is ended on success and
    // on timeout alike.
    const bool made = QTest::qWaitFor([&] { return QFileInfo::exists(places); }, kBrowserMs);
    // Asked to end, Firefox closes its profile as a user's closing does.
    browser.terminate();
    if (!browser.waitForFinished(kBrowserMs))
        browser.kill();
    // Needed after a kill; when the browser has already ended it returns at once.
    browser.waitForFinished();
    return made;
}

bool makeChromiumProfile(const QString& home) {
    // No sandbox: it refuses to run as root, and guards nothing here, where the browser shows about:blank alone.
    const QStringList arguments{QStringLiteral("--headless=new"),
                                QStringLiteral("--no-sandbox"),
                                QStringLiteral("--user-data-dir=") + home + QStringLiteral("/.config/chromium"),
                                QStringLiteral("--no-first-run"),
                                QStringLiteral("--no-default-browser-check"),
                                QStringLiteral("--disable-background-networking"),
                                QStringLiteral("--disable-component-update"),
                                QStringLiteral("--disable-sync"),
                                QStringLiteral("--dump-dom"),
                                QStringLiteral("about:blank")};
    // A clean exit alone does not prove that a profile was written, so its folder must exist too.
    return run(QStringLiteral("chromium"), arguments, home, QString()) &&
           QDir(home + QStringLiteral("/.config/chromium/Default")).exists();
}

QString firefoxDefaultProfile(const QString& folder) {
    // QDir sorts by name unless told otherwise, so of several matches the first by name is taken.
    const QStringList found = QDir(folder).entryList({QStringLiteral("*.default-esr")}, QDir::Dirs);
    return found.isEmpty() ? QString() : QDir(folder).filePath(found.first());
}

bool copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    // The "/." copies what the folder holds, hidden files included, and not the folder itself into
    // the target; -a keeps links, permissions and times. A cp that cannot start gives a negative
    // result, and so false.
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from + QStringLiteral("/."), to}) == 0;
}

} // namespace realbrowsers
