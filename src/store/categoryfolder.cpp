#include "categoryfolder.h"

#include "support/runtimeerror.h"
#include "support/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {
const QString kCategoryExtension = QStringLiteral(".vtl");
const QString kBackupExtension = QStringLiteral(".bmk");

[[noreturn]] void raiseErrno() {
    throw RuntimeError::fromErrno(errno);
}

// Renames without replacing a file that exists: this file system's rename would overwrite it silently.
void renameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        throw RuntimeError(rterr::FileAlreadyExists);
    errno = 0;
    if (std::rename(source.constData(), target.constData()) != 0)
        raiseErrno();
}
} // namespace

CategoryFolder::CategoryFolder(QString directory) : m_directory(std::move(directory)) {
}

QString CategoryFolder::filePath(const QString& name) const {
    return QDir(m_directory).filePath(name + kCategoryExtension);
}

QString CategoryFolder::backupPath(const QString& name) const {
    return QDir(m_directory).filePath(name + kBackupExtension);
}

QStringList CategoryFolder::names() const {
    QDir dir(m_directory);
    const QStringList files = dir.entryList({QStringLiteral("*") + kCategoryExtension},
                                            QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Unsorted);
    QStringList names;
    names.reserve(files.size());
    for (const QString& file : files)
        names.append(file.chopped(kCategoryExtension.size()));
    return names;
}

bool CategoryFolder::exists(const QString& name) const {
    return QFileInfo(filePath(name)).isFile();
}

QStringList CategoryFolder::readLines(const QString& name) const {
    return textfile::readLines(filePath(name));
}

void CategoryFolder::appendLines(const QString& name, const QStringList& lines) const {
    textfile::appendLines(filePath(name), lines);
}

void CategoryFolder::rewrite(const QString& name, const QStringList& lines) const {
    const QString file = filePath(name);
    const QString backup = backupPath(name);
    if (QFileInfo::exists(file)) {
        // The backup is made beside the category file and takes the backup's name in one step.
        const QString fresh = backup + QStringLiteral(".new");
        QFile::remove(fresh);
        errno = 0;
        if (!QFile::copy(file, fresh)) {
            QFile::remove(fresh);
            throw RuntimeError(rterr::PathFileAccessError);
        }
        errno = 0;
        if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(backup).constData()) != 0) {
            const int error = errno;
            QFile::remove(fresh);
            throw RuntimeError::fromErrno(error);
        }
    } else {
        QFile::remove(backup);
    }
    textfile::replaceAtomically(file, lines);
}

void CategoryFolder::create(const QString& name) const {
    QFile file(filePath(name));
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        raiseErrno();
}

void CategoryFolder::rename(const QString& from, const QString& to) const {
    if (!exists(from))
        throw RuntimeError(rterr::FileNotFound);
    if (from == to)
        return;
    renameNoReplace(filePath(from), filePath(to));
}

void CategoryFolder::remove(const QString& name) const {
    errno = 0;
    if (std::remove(QFile::encodeName(filePath(name)).constData()) != 0)
        raiseErrno();
}

void CategoryFolder::empty(const QString& name) const {
    textfile::replaceAtomically(filePath(name), {});
}

void CategoryFolder::checkName(const QString& name) {
    const bool reserved = name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..");
    const bool unsafe = std::any_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
    });
    if (reserved || unsafe)
        throw RuntimeError(rterr::BadFileName);
}
