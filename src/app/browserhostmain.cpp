// vantorel-browser-host: the program a browser starts for the Vantorel extension (native messaging). It answers
// the program's conversations for that browser until the browser closes its end of the pipe.

#include "browser/ddelink.h"
#include "browserhost/browserhost_unix.h"
#include "store/settingsstore.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    // A conversation that hangs up before its reply must not end the host.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fputs("vantorel-browser-host: a browser starts this program for the Vantorel extension; "
                   "run \"vantorel --connect-browsers\" to connect your browsers.\n",
                   stderr);
        return 2;
    }
    // Chromium-family browsers name the calling extension's origin; Firefox names the host manifest and the add-on.
    const bool chromium = arguments.first().startsWith(QStringLiteral("chrome-extension://"));
    const auto application = chromium ? hostreply::Application::Explorer : hostreply::Application::Navigator;

    // The program waits DDETimeout for a reply: the host gives the extension less, so that its refusal arrives
    // in time to be read.
    const SettingsStore settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                 QStringLiteral("/Vantorel/Vantorel.ini"));
    const int timeoutMs = browsersettings::timeoutMs(settings) * 4 / 5;

    ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    BrowserHost host(application, STDIN_FILENO, STDOUT_FILENO, timeoutMs);
    QObject::connect(
        &host, &BrowserHost::finished, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    if (!host.start()) {
        std::fputs("vantorel-browser-host: the conversation folder cannot be used\n", stderr);
        return 1;
    }
    return QCoreApplication::exec();
}
