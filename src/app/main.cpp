// Vantorel: where the data lives, the single-copy test, and the main window.

#include "mainwindow/appcontext.h"
#include "mainwindow/frmitemslist.h"
#include "store/settingsstore.h"
#include "support/clock.h"
#include "support/errorlog.h"
#include "support/lockfilesinglecopy.h"
#include "support/qtui.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setOrganizationName(QStringLiteral("Vantorel"));

    // Category files, their backups and ERROR.LOG live in the per-user data folder, never the current directory.
    const QString programDirectory =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vantorel");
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
    if (!window.Form_Load())
        return 0;
    return QApplication::exec();
}
