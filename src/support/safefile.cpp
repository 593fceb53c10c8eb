#include "safefile.h"

#include "fileplatform.h"
#include "runtimeerror.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <functional>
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

constexpr qint64 kTailLength = 64;
// The journal's heading names its format, and the format its hash: BLAKE2b hashes an import's blocks a few times
// faster than SHA-256, as strong. A journal of the format before (SHA-256) left by a kill is still recovered.
const QByteArray kJournalHeading = QByteArrayLiteral("vantorel append journal 3");
const QByteArray kSha256JournalHeading = QByteArrayLiteral("vantorel append journal 2");
const QString kSetAsideSuffix = QStringLiteral("-set-aside");

QByteArray hashOf(QByteArrayView bytes, QCryptographicHash::Algorithm algorithm = QCryptographicHash::Blake2b_256) {
    return QCryptographicHash::hash(bytes, algorithm).toHex();
}

// What an append journal says, enough to prove that it belongs to the file as it is found: the target's length
// before the append (-1: the append made the file) and after it, a hash of the bytes appended and of the bytes just
// before them, and which file it was (a kill leaves the same file; a sync tool or another machine brings another).
// With a file to empty once the append is in (a move), the hash of the content moved out of it.
struct Journal {
    qint64 oldSize = -1;
    qint64 newSize = 0;
    QByteArray blockHash;
    QByteArray tailHash;
    QByteArray identity;
    QString emptyAfter;
    QByteArray movedOutHash;
    QCryptographicHash::Algorithm algorithm = QCryptographicHash::Blake2b_256;

    QByteArray hash(QByteArrayView bytes) const { return hashOf(bytes, algorithm); }

    static QByteArray orDash(const QByteArray& text) { return text.isEmpty() ? QByteArrayLiteral("-") : text; }
    static QByteArray dashless(const QByteArray& text) { return text == "-" ? QByteArray() : text; }

    QByteArray encode() const {
        return kJournalHeading + '\n' + QByteArray::number(oldSize) + ' ' + QByteArray::number(newSize) + ' ' +
               blockHash + ' ' + tailHash + ' ' + orDash(identity) + '\n' + emptyAfter.toUtf8() + '\n' +
               orDash(movedOutHash) + '\n';
    }

    static std::optional<Journal> decode(const QByteArray& bytes) {
        const QList<QByteArray> lines = bytes.split('\n');
        if (lines.size() != 5 || (lines.first() != kJournalHeading && lines.first() != kSha256JournalHeading) ||
            !lines.last().isEmpty())
            return std::nullopt;
        const QList<QByteArray> fields = lines.at(1).split(' ');
        if (fields.size() != 5)
            return std::nullopt;
        Journal journal;
        if (lines.first() == kSha256JournalHeading)
            journal.algorithm = QCryptographicHash::Sha256;
        bool oldOk = false;
        bool newOk = false;
        journal.oldSize = fields.at(0).toLongLong(&oldOk);
        journal.newSize = fields.at(1).toLongLong(&newOk);
        journal.blockHash = fields.at(2);
        journal.tailHash = fields.at(3);
        journal.identity = dashless(fields.at(4));
        journal.emptyAfter = QString::fromUtf8(lines.at(2));
        journal.movedOutHash = dashless(lines.at(3));
        // The file to empty is named within the folder; a journal never reaches beyond it.
        const bool plainName = !journal.emptyAfter.contains(u'/') && !journal.emptyAfter.contains(u'\\') &&
                               journal.emptyAfter != QStringLiteral("..") && journal.emptyAfter != QStringLiteral(".");
        if (!oldOk || !newOk || journal.oldSize < -1 || journal.newSize < qMax<qint64>(journal.oldSize, 0) ||
            !plainName)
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

// The bytes of a file, or none when there is no file (now).
std::optional<QByteArray> readIfThere(const QString& path) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        if (errno == ENOENT)
            return std::nullopt;
        fail(lastError(ENOENT));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(lastError());
    return bytes;
}

QByteArray readWhole(const QString& path) {
    std::optional<QByteArray> bytes = readIfThere(path);
    if (!bytes)
        fail(ENOENT);
    return *std::move(bytes);
}

// The bytes of an open file from one offset to another (fewer where it ends first).
QByteArray readRange(QFile& file, qint64 from, qint64 to) {
    if (to <= from || !file.seek(from))
        return {};
    return file.read(to - from);
}

// Puts the target back to its length before the append.
bool cutBack(QFile& file, qint64 oldSize) {
    return file.size() <= oldSize || file.resize(oldSize);
}

// The lines of bytes, each with its line end.
QList<QByteArrayView> linesOf(QByteArrayView bytes) {
    QList<QByteArrayView> lines;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const qsizetype length = end < 0 ? bytes.size() : end + 1;
        lines.append(bytes.first(length));
        bytes = bytes.sliced(length);
    }
    return lines;
}

QByteArrayView withoutLineEnd(QByteArrayView line) {
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

// What is left of current once each line of movedOut is taken out of it once: the lines that another writer put
// in the file while the move was under way.
QByteArray withoutLines(const QByteArray& current, const QByteArray& movedOut) {
    if (current.startsWith(movedOut))
        return current.mid(movedOut.size());
    QList<QByteArrayView> left = linesOf(current);
    for (const QByteArrayView moved : linesOf(movedOut)) {
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (withoutLineEnd(left.at(i)) == withoutLineEnd(moved)) {
                left.removeAt(i);
                break;
            }
        }
    }
    QByteArray rest;
    for (const QByteArrayView line : left)
        rest += line;
    return rest;
}

// Empties the file a move took movedOut from, keeping what another writer added to it meanwhile.
void takeOut(const QString& path, const QByteArray& movedOut) {
    for (int attempt = 0;; ++attempt) {
        const std::optional<QByteArray> there = readIfThere(path);
        if (!there)
            return;
        const QByteArray& current = *there;
        const auto unchanged = [&](const QString& file) { return !file.isEmpty() && readWhole(file) == current; };
        if (safefile::replaceIf(path, current == movedOut ? QByteArray() : withoutLines(current, movedOut), unchanged))
            return;
        // Another writer that never pauses: the move is reported, its lines are in both files.
        if (attempt == 20)
            fail(EBUSY);
    }
}

enum class Recovery { Done, Retry, SetAside };

// Finishes or undoes the append the journal describes, when the journal provably belongs to the file as it stands.
Recovery recoverAppend(const QString& target, const Journal& journal) {
    QFile file(target);
    if (!file.exists())
        return journal.oldSize < 0 ? Recovery::Done : Recovery::SetAside;
    if (!file.open(QIODevice::ReadWrite))
        return Recovery::Retry;
    const qint64 oldSize = qMax<qint64>(journal.oldSize, 0);
    const qint64 size = file.size();
    if (size < oldSize ||
        journal.hash(readRange(file, qMax<qint64>(0, oldSize - kTailLength), oldSize)) != journal.tailHash)
        return Recovery::SetAside;
    const bool complete = size == journal.newSize && journal.hash(readRange(file, oldSize, size)) == journal.blockHash;
    if (!complete) {
        // Only the very file the append wrote to is cut back: a made file appeared whole or not at all.
        if (journal.oldSize < 0 || size >= journal.newSize || journal.identity.isEmpty() ||
            fileplatform::fileIdentity(file) != journal.identity)
            return Recovery::SetAside;
        return cutBack(file, journal.oldSize) ? Recovery::Done : Recovery::Retry;
    }
    file.close();
    if (journal.emptyAfter.isEmpty())
        return Recovery::Done;
    const QString emptyAfter = QFileInfo(target).dir().filePath(journal.emptyAfter);
    if (!QFileInfo::exists(emptyAfter))
        return Recovery::Done;
    const QByteArray movedOut = readWhole(emptyAfter);
    if (movedOut.isEmpty())
        return Recovery::Done;
    // Another content than the one moved: its lines stay where they are.
    if (journal.hash(movedOut) != journal.movedOutHash)
        return Recovery::SetAside;
    safefile::replace(emptyAfter, QByteArray());
    return Recovery::Done;
}

// Renames a journal that is not provably ours out of the way, under a name no later start takes for a journal.
QString setAside(const QString& journalFile) {
    QString name = journalFile + kSetAsideSuffix;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = journalFile + kSetAsideSuffix + QString::number(n);
    return QFile::rename(journalFile, name) ? QFileInfo(name).fileName() : QString();
}

void appendToExisting(QFile& file, const QString& path, const QByteArray& bytes, const QString& emptyAfter,
                      const QByteArray& movedOut) {
    Journal journal;
    journal.emptyAfter = emptyAfter.isEmpty() ? QString() : QFileInfo(emptyAfter).fileName();
    journal.movedOutHash = emptyAfter.isEmpty() ? QByteArray() : hashOf(movedOut);
    // Opening to append leaves the position at the end.
    journal.oldSize = file.pos();
    const QByteArray tail = readRange(file, qMax<qint64>(0, journal.oldSize - kTailLength), journal.oldSize);
    QByteArray block = bytes;
    // A last line without its line end (edited by hand, or by another program) would merge with the first line
    // appended.
    if (!tail.isEmpty() && !tail.endsWith('\n'))
        block.prepend("\r\n", 2);
    journal.newSize = journal.oldSize + block.size();
    journal.blockHash = hashOf(block);
    journal.tailHash = hashOf(tail);
    journal.identity = fileplatform::fileIdentity(file);
    JournalFile journalOfAppend;
    journalOfAppend.begin(path, journal);

    try {
        if (const int error = writeAll(file, block))
            fail(error);
        if (!emptyAfter.isEmpty())
            takeOut(emptyAfter, movedOut);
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

// A missing file is made whole under another name and then given its own, which fails should a file of that name
// appear meanwhile: no other writer's file is replaced, and a kill leaves the file whole or absent. False when a
// file appeared.
bool appendToMissing(const QString& path, const QByteArray& bytes, const QString& emptyAfter,
                     const QByteArray& movedOut) {
    Journal journal;
    journal.emptyAfter = emptyAfter.isEmpty() ? QString() : QFileInfo(emptyAfter).fileName();
    journal.movedOutHash = emptyAfter.isEmpty() ? QByteArray() : hashOf(movedOut);
    journal.newSize = bytes.size();
    journal.blockHash = hashOf(bytes);
    journal.tailHash = hashOf({});
    QFile temporary;
    openTemporary(temporary, path);
    const auto removeTemporary = qScopeGuard([&temporary] { QFile::remove(temporary.fileName()); });
    if (const int error = writeAll(temporary, bytes))
        fail(error);
    temporary.close();
    JournalFile journalOfAppend;
    journalOfAppend.begin(path, journal);
    errno = 0;
    if (!fileplatform::renameWithoutReplacing(temporary.fileName(), path)) {
        const int error = lastError();
        journalOfAppend.discard();
        if (error == EEXIST)
            return false;
        fail(error);
    }
    try {
        if (!emptyAfter.isEmpty())
            takeOut(emptyAfter, movedOut);
    } catch (const RuntimeError&) {
        errno = 0;
        if (QFile::remove(path))
            journalOfAppend.discard();
        else
            journalOfAppend.abandon();
        throw;
    }
    journalOfAppend.discard(true);
    return true;
}

// A file of another writer's that a replacement displaced and could not put back (a third version took its name
// meanwhile): kept as the backup where there is one, so that none of its lines is lost unseen.
void keepDisplaced(const QString& displaced, const QString& backup) {
    if (backup.isEmpty() || !fileplatform::replaceFile(displaced, backup))
        QFile::remove(displaced);
}

// Gives the file at displaced (one the new content displaced, and should not have) its name back, and takes the new
// content (identity) out again.
void putBack(const QString& displaced, const QByteArray& identity, const QString& target, const QString& backup) {
    errno = 0;
    if (fileplatform::exchangeFiles(displaced, target)) {
        if (fileplatform::fileIdentityAt(displaced) == identity)
            return;
        // Another writer replaced the new content in the instant between: its file, the newest, keeps the name.
        if (fileplatform::exchangeFiles(displaced, target))
            keepDisplaced(displaced, backup);
        return;
    }
    // The new content was taken away meanwhile (a sync tool renaming it to a conflict name): the name is free again.
    if (errno != ENOENT || !fileplatform::renameWithoutReplacing(displaced, target))
        keepDisplaced(displaced, backup);
}

// Gives the new content at written (identity) the name target when isExpected answers so of the file it replaces;
// false when not, every file then back as it was (see replaceIf).
bool replaceExpected(const QString& written, const QByteArray& identity, const QString& target,
                     const std::function<bool(const QString&)>& isExpected, const QString& backup) {
    errno = 0;
    if (fileplatform::exchangeFiles(written, target)) {
        // The file that was there is now under the temporary name, out of every other writer's way.
        bool expected = false;
        try {
            expected = isExpected(written);
        } catch (const RuntimeError&) {
            putBack(written, identity, target, backup);
            throw;
        }
        if (!expected)
            putBack(written, identity, target, backup);
        if (!fileplatform::syncFolderOf(target))
            fail(lastError());
        return expected;
    }
    const bool exchangeable = errno != EINVAL && errno != ENOSYS;
    if (exchangeable && errno != ENOENT)
        fail(lastError());
    // Where nothing can exchange, the file is asked about right before it is replaced.
    const bool there = !exchangeable && QFileInfo::exists(target);
    if (!isExpected(there ? target : QString()))
        return false;
    errno = 0;
    if (there ? fileplatform::replaceFile(written, target) : fileplatform::renameWithoutReplacing(written, target))
        return true;
    // A file that appeared meanwhile is never replaced.
    if (errno == EEXIST)
        return false;
    fail(lastError());
}
} // namespace

namespace safefile {

void replace(const QString& path, const QByteArray& bytes, const QString& backup) {
    replaceIf(path, bytes, {}, backup);
}

bool replaceIf(const QString& path, const QByteArray& bytes, const std::function<bool(const QString&)>& isExpected,
               const QString& backup) {
    prepare();
    const QString target = resolveLinks(path);
    // A file the user made read-only keeps its content, although the folder would allow the rename. One look: a
    // file that a sync tool renames away between a look at its entry and one at its permissions is no read-only file.
    if (fileplatform::isReadOnly(target))
        throw RuntimeError(rterr::PermissionDenied);

    QFile temporary;
    openTemporary(temporary, target);
    const QString written = temporary.fileName();
    // Whatever lies under the temporary name at the end goes: the new content, or the file it displaced.
    const auto removeWritten = qScopeGuard([&written] { QFile::remove(written); });
    int error = writeAll(temporary, bytes);
    if (!error && !fileplatform::syncFile(temporary))
        error = lastError();
    const QByteArray identity = fileplatform::fileIdentity(temporary);
    temporary.close();
    if (error)
        fail(error);
    // The file as it is now: a sync tool may have renamed it away for a moment since the first look (the exchange
    // below then finds it missing), which is no reason to fail here.
    if (const QFileDevice::Permissions permissions = QFile::permissions(target); permissions != 0)
        temporary.setPermissions(permissions);
    // The backup is taken only once the new content is safely written, so a failure (a full disk, a size limit)
    // leaves both files as they were.
    if (!backup.isEmpty())
        if (const std::optional<QByteArray> current = readIfThere(target))
            replace(backup, *current);
    // Nothing slow (a sync, a backup) lies between the question and the write.
    errno = 0;
    if (!isExpected) {
        if (!fileplatform::replaceFile(written, target))
            fail(lastError());
    } else if (!replaceExpected(written, identity, target, isExpected, backup)) {
        return false;
    }
    // The new content supersedes an append whose journal could not be removed.
    QFile::remove(journalPath(target));
    return true;
}

void append(const QString& path, const QByteArray& bytes, const QString& emptyAfter, const QByteArray& movedOut,
            bool createWhenMissing) {
    prepare();
    Q_ASSERT(emptyAfter.isEmpty() || QFileInfo(emptyAfter).absolutePath() == QFileInfo(path).absolutePath());
    for (;;) {
        QFile file(path);
        errno = 0;
        if (file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered | QIODevice::ExistingOnly)) {
            appendToExisting(file, path, bytes, emptyAfter, movedOut);
            return;
        }
        if (errno != ENOENT || !createWhenMissing)
            fail(lastError());
        if (appendToMissing(path, bytes, emptyAfter, movedOut))
            return;
    }
}

QStringList recoverFolder(const QString& directory) {
    prepare();
    QStringList setAsideNotes;
    const QDir folder(directory);
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
    for (const QString& name : folder.entryList({QStringLiteral("*") + kJournalSuffix}, files)) {
        const QString journalFile = folder.filePath(name);
        const QString target = journalFile.chopped(kJournalSuffix.size());
        QFile file(journalFile);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        file.close();
        const std::optional<Journal> journal = Journal::decode(bytes);
        // An empty journal says that the append had not begun.
        Recovery recovery = bytes.isEmpty() ? Recovery::Done : Recovery::SetAside;
        try {
            if (journal)
                recovery = recoverAppend(target, *journal);
        } catch (const RuntimeError&) {
            recovery = Recovery::Retry;
        }
        if (recovery == Recovery::Retry)
            continue;
        if (recovery == Recovery::Done) {
            QFile::remove(journalFile);
            continue;
        }
        const QString setAsideName = setAside(journalFile);
        if (!setAsideName.isEmpty())
            setAsideNotes.append(QStringLiteral("The journal ") + name +
                                 QStringLiteral(" does not belong to the file as it is; it was set aside as ") +
                                 setAsideName + QStringLiteral(" and ") + QFileInfo(target).fileName() +
                                 QStringLiteral(" was left as it is."));
    }
    const QString temporaryPattern = QStringLiteral("*") + kTemporaryInfix + QString(kTemporaryLetters, u'?');
    for (const QString& name : folder.entryList({temporaryPattern}, files))
        QFile::remove(folder.filePath(name));
    return setAsideNotes;
}

} // namespace safefile
