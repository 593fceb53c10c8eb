#include "safefile.h"

#include "fileplatform.h"
#include "runtimeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <optional>

namespace {
const QString kJournalSuffix = QStringLiteral(".append-journal");
const QString kTemporaryInfix = QStringLiteral(".tmp-");
constexpr int kTemporaryLetters = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A file-size limit would otherwise end the program in the middle of a write instead of failing it.
void prepare() {
    static const bool prepared = (fileplatform::reportFileSizeLimitAsError(), true);
    Q_UNUSED(prepared);
}

// The errno of the call that just failed, or fallback when the call set none.
int lastError(int fallback = EIO) {
    return errno != 0 ? errno : fallback;
}

[[noreturn]] void fail(int error) {
    throw RuntimeError::fromErrno(error);
}

// 0 when every byte went out, otherwise the cause.
int writeAll(QFile& file, const QByteArray& bytes) {
    errno = 0;
    if (file.write(bytes) == bytes.size())
        return 0;
    return lastError(file.error() == QFileDevice::ResourceError ? ENOSPC : EIO);
}

QString journalPath(const QString& path) {
    return path + kJournalSuffix;
}

// Creates a temporary file of our own naming beside target; its name never existed before.
void openTemporary(QFile& temporary, const QString& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = target + kTemporaryInfix;
        for (int i = 0; i < kTemporaryLetters; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        temporary.setFileName(name);
        errno = 0;
        if (temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return;
        if (errno != EEXIST)
            fail(lastError());
    }
    fail(EEXIST);
}

// The file a symbolic link leads to, so that replacing it keeps the link.
QString resolveLinks(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// What an append journal says: the target's length before (-1: there was no file) and after the append, and the
// file (of the same folder) to empty once the append is in.
struct Journal {
    qint64 oldSize = -1;
    qint64 newSize = 0;
    QString emptyAfter;

    QByteArray encode() const {
        return QByteArray::number(oldSize) + ' ' + QByteArray::number(newSize) + '\n' + emptyAfter.toUtf8() + '\n';
    }

    static std::optional<Journal> decode(const QByteArray& bytes) {
        const QList<QByteArray> lines = bytes.split('\n');
        const QList<QByteArray> sizes = lines.first().split(' ');
        if (lines.size() != 3 || sizes.size() != 2 || !lines.last().isEmpty())
            return std::nullopt;
        Journal journal;
        bool oldOk = false;
        bool newOk = false;
        journal.oldSize = sizes.at(0).toLongLong(&oldOk);
        journal.newSize = sizes.at(1).toLongLong(&newOk);
        journal.emptyAfter = QString::fromUtf8(lines.at(1));
        // The file to empty is named within the folder; a journal never reaches beyond it.
        const bool plainName = !journal.emptyAfter.contains(u'/') && !journal.emptyAfter.contains(u'\\') &&
                               journal.emptyAfter != QStringLiteral("..") && journal.emptyAfter != QStringLiteral(".");
        if (!oldOk || !newOk || journal.oldSize < -1 || journal.newSize < 0 || !plainName)
            return std::nullopt;
        return journal;
    }
};

// The journal beside the target of an append, made for the append and removed after it. An empty journal says
// that nothing is under way, as a missing one does.
class JournalFile {
public:
    // Written before the first byte of the append, in one small write that a kill cannot tear: a kill before the
    // write leaves an empty journal, which says that the append had not begun.
    void begin(const QString& target, const Journal& journal) {
        m_file.setFileName(journalPath(target));
        errno = 0;
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            const int error = lastError();
            m_file.setFileName(QString());
            fail(error);
        }
        if (const int error = writeAll(m_file, journal.encode())) {
            discard();
            fail(error);
        }
    }

    // Removes the journal once the append is done or undone. With reportFailure, a journal that cannot be removed
    // is emptied and the failure raised.
    void discard(bool reportFailure = false) {
        const QString path = m_file.fileName();
        m_file.close();
        m_file.setFileName(QString());
        if (path.isEmpty())
            return;
        errno = 0;
        if (QFile::remove(path) || !reportFailure)
            return;
        const int error = lastError();
        QFile(path).resize(0);
        fail(error);
    }

    // Leaves the journal as it stands, for the next start to act on.
    void abandon() {
        m_file.close();
        m_file.setFileName(QString());
    }

private:
    QFile m_file;
};

QByteArray readWhole(const QString& path) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        fail(lastError(ENOENT));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(lastError());
    return bytes;
}

// Puts the target back to its length before the append (or removes a file the append created).
bool cutBack(QFile& file, qint64 oldSize) {
    if (oldSize < 0) {
        file.close();
        return QFile::remove(file.fileName()) || !QFileInfo::exists(file.fileName());
    }
    return file.size() <= oldSize || file.resize(oldSize);
}

void emptyFile(const QString& path) {
    safefile::replace(path, QByteArray());
}

// Finishes or undoes the append the journal describes; false when a step failed and the journal must stay.
bool recoverAppend(const QString& target, const Journal& journal) {
    QFile file(target);
    if (!file.exists())
        return true;
    const QString emptyAfter =
        journal.emptyAfter.isEmpty() ? QString() : QFileInfo(target).dir().filePath(journal.emptyAfter);
    if (file.size() == journal.newSize) {
        if (!emptyAfter.isEmpty() && QFileInfo::exists(emptyAfter))
            emptyFile(emptyAfter);
        return true;
    }
    if (journal.oldSize >= 0 && !file.open(QIODevice::ReadWrite))
        return false;
    return cutBack(file, journal.oldSize);
}
} // namespace

namespace safefile {

void replace(const QString& path, const QByteArray& bytes, const QString& backup) {
    prepare();
    const QString target = resolveLinks(path);
    const QFileInfo existing(target);
    // A file the user made read-only keeps its content, although the folder would allow the rename.
    if (existing.exists() && !existing.isWritable())
        throw RuntimeError(rterr::PermissionDenied);

    QFile temporary;
    openTemporary(temporary, target);
    int error = writeAll(temporary, bytes);
    if (!error && !fileplatform::syncFile(temporary))
        error = lastError();
    temporary.close();
    if (!error && existing.exists())
        temporary.setPermissions(existing.permissions());
    // The backup is taken only once the new content is safely written, so a failure (a full disk, a size limit)
    // leaves both files as they were.
    if (!error && !backup.isEmpty() && existing.exists()) {
        try {
            replace(backup, readWhole(target));
        } catch (const RuntimeError&) {
            QFile::remove(temporary.fileName());
            throw;
        }
    }
    errno = 0;
    if (!error && !fileplatform::replaceFile(temporary.fileName(), target))
        error = lastError();
    if (error) {
        QFile::remove(temporary.fileName());
        fail(error);
    }
    // The new content supersedes an append whose journal could not be removed.
    QFile::remove(journalPath(target));
}

void append(const QString& path, const QByteArray& bytes, const QString& emptyAfter) {
    prepare();
    Q_ASSERT(emptyAfter.isEmpty() || QFileInfo(emptyAfter).absolutePath() == QFileInfo(path).absolutePath());
    QFile file(path);
    Journal journal;
    journal.emptyAfter = emptyAfter.isEmpty() ? QString() : QFileInfo(emptyAfter).fileName();
    QByteArray block = bytes;
    const auto open = [&file](QIODevice::OpenMode extra) {
        errno = 0;
        return file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered | extra);
    };
    // An existing file is opened before the journal is written, a missing one only after: a kill in between must
    // not leave a new empty file that no journal accounts for.
    const bool existed = open(QIODevice::ExistingOnly);
    if (!existed && errno != ENOENT)
        fail(lastError());
    if (existed) {
        // Opening to append leaves the position at the end.
        journal.oldSize = file.pos();
        // A last line without its line end (edited by hand, or by another program) would merge with the first line
        // appended.
        if (journal.oldSize > 0 && file.seek(journal.oldSize - 1) && file.read(1) != "\n")
            block.prepend("\r\n", 2);
    }
    journal.newSize = qMax<qint64>(journal.oldSize, 0) + block.size();
    JournalFile journalOfAppend;
    journalOfAppend.begin(path, journal);

    try {
        if (!existed && !open(QIODevice::OpenMode()))
            fail(lastError());
        if (const int error = writeAll(file, block))
            fail(error);
        if (!emptyAfter.isEmpty())
            emptyFile(emptyAfter);
    } catch (const RuntimeError&) {
        // Whatever part of the block went out is cut off again; when even that fails, the journal stays so that
        // the next start cuts it off.
        if (cutBack(file, journal.oldSize))
            journalOfAppend.discard();
        else
            journalOfAppend.abandon();
        throw;
    }
    file.close();
    journalOfAppend.discard(true);
}

void recoverFolder(const QString& directory) {
    prepare();
    const QDir folder(directory);
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
    for (const QString& name : folder.entryList({QStringLiteral("*") + kJournalSuffix}, files)) {
        const QString journalFile = folder.filePath(name);
        QFile file(journalFile);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        file.close();
        const std::optional<Journal> journal = Journal::decode(bytes);
        // Anything else under that name is no journal of ours.
        if (!journal && !bytes.isEmpty())
            continue;
        try {
            if (journal && !recoverAppend(journalFile.chopped(kJournalSuffix.size()), *journal))
                continue;
        } catch (const RuntimeError&) {
            continue;
        }
        QFile::remove(journalFile);
    }
    const QString temporaryPattern = QStringLiteral("*") + kTemporaryInfix + QString(kTemporaryLetters, u'?');
    for (const QString& name : folder.entryList({temporaryPattern}, files))
        QFile::remove(folder.filePath(name));
}

} // namespace safefile
