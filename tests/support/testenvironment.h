#pragma once
// One test's world: its own program directory and settings file, the scripted Ui, a fixed clock, the real log.

#include "fixedclock.h"
#include "mainwindow/appcontext.h"
#include "scriptedfiledialog.h"
#include "scriptedui.h"
#include "store/settingsstore.h"
#include "support/errorlog.h"

#include <QByteArray>
#include <QMap>
#include <QTemporaryDir>
#include <memory>

class TestEnvironment {
public:
    TestEnvironment();

    QTemporaryDir programDir;
    QTemporaryDir configDir;
    ScriptedUi ui;
    std::shared_ptr<ScriptedFileDialog> files = std::make_shared<ScriptedFileDialog>();
    FixedClock clock;
    ErrorLog log;
    SettingsStore settings;
    AppContext context;

    QString path(const QString& fileName) const;
    // Writes a file of the program directory byte for byte.
    void writeFile(const QString& fileName, const QByteArray& bytes) const;
    QByteArray readFile(const QString& fileName) const;
    // A category file from lines, each ended by CR LF.
    void writeCategory(const QString& name, const QStringList& lines) const;
    QStringList categoryLines(const QString& name) const;
    QStringList logLines() const;
    // The location field of the log's last line, blanks trimmed.
    QString lastLogLocation() const;
    // Every file of the program directory with its bytes, the log left out.
    QMap<QString, QByteArray> folderContents() const;
};
