// Vantorel: the command line, where the data lives, the single-copy test, and the main window.

#include "browser/browserconnection.h"
#include "browser/browserrequestcommand.h"
#include "browser/browserrequestserver.h"
#include "export/exportcommand.h"
#include "mainwindow/appcontext.h"
#include "mainwindow/frmitemslist.h"
#include "store/categoryfolder.h"
#include "store/settingsstore.h"
#include "support/clock.h"
#include "support/commandline.h"
#include "support/errorlog.h"
#include "support/lockfilesinglecopy.h"
#include "support/product.h"
#include "support/qtui.h"
#include "support/twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[]) {
    // --help and --version need no display, so they are answered before the application exists.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto browserTask = [&argc, argv](bool connecting) {
        return [&argc, argv, connecting](QTextStream& output) {
            // The host and the packages lie beside the program, wherever it was installed or built.
            const QCoreApplication core(argc, argv);
            const BrowserConnection connection = BrowserConnection::forThisUser();
            QStringList lines;
            const bool done = connecting ? connection.connectBrowsers(lines) : connection.disconnectBrowsers(lines);
            output << lines.join(u'\n') << '\n';
            return done ? 0 : 1;
        };
    };
    // Category files, their backups and ERROR.LOG live in the per-user data folder, never the current directory.
    const QString programDirectory =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vantorel");
    const QString settingsPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                 QStringLiteral("/Vantorel/Vantorel.ini");
    // The browser's host starts the program so for one request of the popup while no program runs.
    const auto browserRequest = [&](QTextStream& output) {
        const QCoreApplication core(argc, argv);
        QFile input;
        input.open(stdin, QIODevice::ReadOnly);
        return browserrequestcommand::run(programDirectory, settingsPath, input, output);
    };
    if (const std::optional<int> status =
            commandline::handle(arguments, out, err, {browserTask(true), browserTask(false), browserRequest}))
        return *status;
    // The export reads the category files, which every writer replaces in one step: it needs no window, no
    // single-copy claim, and changes nothing but the file it writes.
    if (const QString exportFile = commandline::exportFile(arguments); !exportFile.isEmpty())
        return exportcommand::fromCommandLine(CategoryFolder(programDirectory), exportFile, err);

    QApplication::setApplicationName(product::name);
    QApplication::setOrganizationName(product::name);
    QApplication::setApplicationVersion(product::version);
    QApplication app(argc, argv);
    // The desktop matches the window to its desktop entry (and so to its icon) by this name.
    QGuiApplication::setDesktopFileName(product::appId);
    // Message boxes, menus and tooltips too: the platform's "Sans Serif" may be any face, even a fixed-width one
    // where a fresh system has no other.
    QApplication::setFont(twips::designFont(QApplication::font()));
    // The window may live hidden behind its tray icon, so the program ends only when it is unloaded or closed.
    QApplication::setQuitOnLastWindowClosed(false);

    QDir().mkpath(programDirectory);

    QtUi ui;
    SystemClock clock;
    ErrorLog log(ui, clock, programDirectory);
    SettingsStore settings(settingsPath);
    LockFileSingleCopy singleCopy(programDirectory, ui);
    AppContext context{ui, clock, log, settings, programDirectory};
    std::unique_ptr<BrowserRequestServer> requestServer;
    context.serveBrowserRequests = [&requestServer](BrowserRequests& requests) {
        requestServer = std::make_unique<BrowserRequestServer>(requests);
        requestServer->start();
    };

    frmItemsList window(context, singleCopy);
    QObject::connect(&window, &frmItemsList::programEnding, &app, [] { QCoreApplication::exit(0); });
    if (!window.Form_Load())
        return 0;
    return QApplication::exec();
}
