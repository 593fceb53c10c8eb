#include "categoryfolder.h"

#include "removalrecord.h"
#include "support/fileplatform.h"
#include "support/runtimeerror.h"
#include "support/safefile.h"
#include "support/textfile.h"
#include "textorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>

namespace {
const QString& kCategoryExtension = CategoryFolder::extension;
const QString kBackupExtension = QStringLiteral(".bmk");

// Raises the run-time error of a file operation that failed; errno tells which where the platform sets it.
void check(bool done) {
    if (!done)
        throw RuntimeError::fromFailedFileOperation();
}
} // namespace

// Absolute, so that no path of the folder depends on the current directory.
CategoryFolder::CategoryFolder(const QString& directory) : m_directory(QDir(directory).absolutePath()) {
}

QString CategoryFolder::filePath(const QString& name) const {
    return pathInFolder(name + kCategoryExtension);
}

QString CategoryFolder::backupPath(const QString& name) const {
    return pathInFolder(name + kBackupExtension);
}

QString CategoryFolder::pathInFolder(const QString& fileName) const {
    // Joined by hand: QDir::filePath() returns a name that begins with ":" alone, and Qt then takes it for a
    // resource path that resolves against the current directory.
    const QString path = (m_directory.endsWith(u'/') ? m_directory : m_directory + u'/') + fileName;
    // A separator in the name, or what cleaning would change (a backslash where it is a separator), names a file
    // of another folder.
    if (fileName.contains(u'/') || QDir::cleanPath(path) != path)
        throw RuntimeError(rterr::BadFileName);
    return path;
}

QStringList CategoryFolder::files() const {
    QStringList files = QDir(m_directory)
                            .entryList({QStringLiteral("*") + kCategoryExtension},
                                       QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Name);
    for (QString& file : files)
        file.chop(kCategoryExtension.size());
    return files;
}

QStringList CategoryFolder::names() const {
    return namesIn(files());
}

QStringList CategoryFolder::namesIn(const QStringList& files) {
    QStringList names = files;
    // A copy whose category is gone stays a category: its items are then nowhere else.
    const QSet<QString> listed(names.cbegin(), names.cend());
    names.removeIf([&listed](const QString& name) {
        const QString owner = conflictCopyOwner(name);
        return !owner.isEmpty() && listed.contains(owner);
    });
    // The listing's own order on this platform is its storage order (hash order on most file systems); the
    // categories come in the order a Windows listing gives, the same wherever the folder lies.
    textorder::sort(names);
    return names;
}

QStringList CategoryFolder::conflictCopiesOf(const QString& name) const {
    return conflictCopiesIn(files(), name);
}

QStringList CategoryFolder::conflictCopiesIn(const QStringList& files, const QString& name) {
    QStringList copies;
    for (const QString& copy : files)
        if (conflictCopyOwner(copy) == name && !name.isEmpty())
            copies.append(copy);
    return copies;
}

QString CategoryFolder::conflictCopyOwner(const QString& name) {
    static const QRegularExpression syncthing(QStringLiteral("^(.+)\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}$"));
    static const QRegularExpression conflictedCopy(
        QStringLiteral("^(.+) \\((?:[^()]+'s )?conflicted copy(?: [^()]*)?(?: \\(\\d+\\))?\\)$"));
    for (const QRegularExpression* form : {&syncthing, &conflictedCopy}) {
        const QRegularExpressionMatch match = form->match(name);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

bool CategoryFolder::exists(const QString& name) const {
    return QFileInfo(filePath(name)).isFile();
}

QStringList CategoryFolder::readLines(const QString& name) const {
    return textfile::readLines(filePath(name));
}

qint64 CategoryFolder::forEachLine(const QString& name, const std::function<bool(QStringView)>& visit) const {
    const QByteArray bytes = textfile::readBytes(filePath(name));
    textfile::forEachLine(bytes, visit);
    return bytes.size();
}

qint64 CategoryFolder::appendLines(const QString& name, const QStringList& lines, bool createWhenMissing) const {
    const qint64 length = textfile::appendLines(filePath(name), lines, createWhenMissing);
    // A line put back is no longer one that a merge of a conflict copy leaves out.
    RemovalRecord(*this, name).noteAdded(lines);
    return length;
}

void CategoryFolder::moveLines(const QString& source, const QString& target) const {
    const QStringList moved = readLines(source);
    textfile::moveLines(filePath(source), filePath(target));
    // A merge of a conflict copy leaves the moved items out of the source, and keeps any put back into the target.
    RemovalRecord(*this, source).noteRemoved(moved);
    RemovalRecord(*this, target).noteAdded(moved);
}

void CategoryFolder::rewrite(const QString& name, const QStringList& lines) const {
    // The backup is a copy that replaces the previous backup in one step, and the category file stays in place
    // until the new content replaces it whole: at every moment both files are whole.
    textfile::replaceAtomically(filePath(name), lines, backupPath(name));
}

void CategoryFolder::create(const QString& name) const {
    QFile file(filePath(name));
    errno = 0;
    check(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
}

void CategoryFolder::rename(const QString& from, const QString& to) const {
    if (!exists(from))
        throw RuntimeError(rterr::FileNotFound);
    if (from == to)
        return;
    // This file system's own rename would replace another category's file silently.
    if (QFileInfo::exists(filePath(to)) || QFileInfo(filePath(to)).isSymLink())
        throw RuntimeError(rterr::FileAlreadyExists);
    errno = 0;
    check(QFile::rename(filePath(from), filePath(to)));
    RemovalRecord(*this, from).renameTo(to);
    // So that a power cut keeps the new names.
    fileplatform::syncFolderOf(filePath(to));
}

void CategoryFolder::remove(const QString& name) const {
    if (!QFileInfo(filePath(name)).isFile())
        throw RuntimeError(rterr::FileNotFound);
    errno = 0;
    check(QFile::remove(filePath(name)));
    RemovalRecord(*this, name).remove();
}

void CategoryFolder::empty(const QString& name) const {
    textfile::replaceAtomically(filePath(name), {});
}

QStringList CategoryFolder::recoverInterruptedWrites() const {
    return safefile::recoverFolder(m_directory);
}

void CategoryFolder::checkName(const QString& name) {
    // A name beginning with ":" reads as a resource path wherever Qt meets it alone.
    const bool reserved =
        name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") || name.startsWith(u':');
    const bool unsafe = std::any_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
    });
    if (reserved || unsafe)
        throw RuntimeError(rterr::BadFileName);
}
