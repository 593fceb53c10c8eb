/*
 * Joins two temporary folders, the scripted doubles, the real log and the real settings store into
 * one AppContext for the code under test. The helpers work on the program directory on disk and
 * not on the program's objects, so a test sees the bytes that were really written. Category lines
 * pass through textfile both ways, while writeFile() and readFile() leave bytes as they are.
 */
#include "testenvironment.h"

#include "support/textfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
// Returns a string only so that it can stand in a comma expression in the constructor's
// initializer list; the value is dropped. Test mode is thus on before the log, the settings store
// and the context are built.
QString enableTestMode() {
    QStandardPaths::setTestModeEnabled(true);
    return {};
}
} // namespace

TestEnvironment::TestEnvironment()
    : log(ui, clock, (enableTestMode(), programDir.path())),
      settings(QDir(configDir.path()).filePath(QStringLiteral("Vantorel/Vantorel.ini"))), context{ui, clock, log,
                                                                                                  settings,
                                                                                                  programDir.path()} {
    // No tray and no real file dialog unless a test says otherwise: the answers never depend on the desktop.
    context.trayExists = [] { return false; };
    // Shared with the context, so answers queued through files reach the dialogs the program
    // opens.
    context.fileDialog = files;
    // A home with no browser in it and no program folder, unless a test fills one.
    context.browserFinder = [home = configDir.path()] { return BrowserFinder(home, QString(), {}); };
}

QString TestEnvironment::path(const QString& fileName) const {
    // Joined by hand: QDir::filePath() returns a name that begins with ":" alone.
    return programDir.path() + u'/' + fileName;
}

void TestEnvironment::writeFile(const QString& fileName, const QByteArray& bytes) const {
    QFile file(path(fileName));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A file that is missing and one that is empty both give an empty array; a test that must tell
// them apart looks at folderContents().
QByteArray TestEnvironment::readFile(const QString& fileName) const {
    QFile file(path(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestEnvironment::writeCategory(const QString& name, const QStringList& lines) const {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += textfile::encodeLine(line);
    writeFile(name + QStringLiteral(".vtl"), bytes);
}

QStringList TestEnvironment::categoryLines(const QString& name) const {
    return textfile::decodeLines(readFile(name + QStringLiteral(".vtl")));
}

QStringList TestEnvironment::logLines() const {
    return textfile::decodeLines(readFile(QStringLiteral("ERROR.LOG")));
}

QString TestEnvironment::lastLogLocation() const {
    const QStringList lines = logLines();
    // A log line starts with a 19-character time stamp and a blank, so the location field begins
    // at index 20 and is 40 wide.
    return lines.isEmpty() ? QString() : lines.last().mid(20, 40).trimmed();
}

QMap<QString, QByteArray> TestEnvironment::folderContents() const {
    QMap<QString, QByteArray> contents;
    const QStringList files = QDir(programDir.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& file : files)
        if (file != QStringLiteral("ERROR.LOG"))
            contents.insert(file, readFile(file));
    return contents;
}
