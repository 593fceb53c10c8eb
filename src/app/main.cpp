// Vantorel: the command line, where the data lives, the single-copy test, and the main window.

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

#include <QApplication>
#include <QDir>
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
    if (const std::optional<int> status = commandline::handle(arguments, out, err))
        return *status;
    // Category files, their backups and ERROR.LOG live in the per-user data folder, never the current directory.
    const QString programDirectory =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vantorel");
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
    // The window may live hidden behind its tray icon, so the program ends only when it is unloaded or closed.
    QApplication::setQuitOnLastWindowClosed(false);

    QDir().mkpath(programDirectory);
    const QString settingsPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                 QStringLiteral("/Vantorel/Vantorel.ini");

    QtUi ui;
    SystemClock clock;
    ErrorLog log(ui, clock, programDirectory);
    SettingsStore settings(settingsPath);
    LockFileSingleCopy singleCopy(programDirectory, ui);
    AppContext context{ui, clock, log, settings, programDirectory};

    frmItemsList window(context, singleCopy);
    QObject::connect(&window, &frmItemsList::programEnding, &app, [] { QCoreApplication::exit(0); });
    if (!window.Form_Load())
        return 0;
    return QApplication::exec();
}
