#include "categorystore.h"

#include "itemline.h"
#include "removalrecord.h"

#include "support/runtimeerror.h"
#include "support/textfile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <utility>

namespace {
// Often enough that an outside change shows within a second; a look that finds nothing reads no file.
constexpr int kLookMilliseconds = 250;
// A rewrite that another writer keeps overtaking is given up after this many tries and reported.
constexpr int kWriteAttempts = 20;
// Between two reads of a file that no watch tells about: long enough for a writer's next write to land.
constexpr int kSettleMilliseconds = 20;
// The content is hashed a block at a time, each block's hash the seed of the next.
constexpr qsizetype kPrintBlock = 1024 * 1024;

// The file's bytes; false when it is missing (a swap may take it away between any two steps).
bool readIfThere(const QString& path, QByteArray& bytes) {
    try {
        bytes = textfile::readBytes(path);
        return true;
    } catch (const RuntimeError& error) {
        if (error.number() != rterr::FileNotFound)
            throw;
        return false;
    }
}

// Makes the user's one change in lines; false when the removed item is not there.
bool applyChange(QStringList& lines, const QString& removed, const QString& added) {
    lines.removeAll(QString());
    if (removed.isEmpty()) {
        if (!added.isEmpty())
            lines.append(added);
        return true;
    }
    // Compared as the window writes a line, so that a four-field line or one without its closing "!" is found.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (itemline::format(itemline::parse(lines.at(i))) != removed)
            continue;
        if (added.isEmpty())
            lines.removeAt(i);
        else
            lines[i] = added;
        return true;
    }
    return false;
}
} // namespace

CategoryStore::Print CategoryStore::Print::of(QByteArrayView bytes) {
    Printer printer;
    printer.add(bytes);
    return printer.print();
}

void CategoryStore::Printer::add(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        if (m_pending.isEmpty() && bytes.size() >= kPrintBlock) {
            addBlock(bytes.first(kPrintBlock));
            bytes = bytes.sliced(kPrintBlock);
            continue;
        }
        const qsizetype taken = qMin(kPrintBlock - m_pending.size(), bytes.size());
        m_pending += bytes.first(taken);
        bytes = bytes.sliced(taken);
        if (m_pending.size() == kPrintBlock) {
            addBlock(m_pending);
            m_pending.clear();
        }
    }
}

CategoryStore::Print CategoryStore::Printer::print() {
    if (!m_pending.isEmpty()) {
        addBlock(m_pending);
        m_pending.clear();
    }
    return m_print;
}

void CategoryStore::Printer::addBlock(QByteArrayView block) {
    // Two seeds make 128 bits: no other content of the same length matches both by chance.
    m_print.size += block.size();
    m_print.first = qHashBits(block.data(), size_t(block.size()), m_print.first);
    m_print.second = qHashBits(block.data(), size_t(block.size()), m_print.second);
}

CategoryStore::CategoryStore(const QString& directory, QObject* parent)
    : QObject(parent), m_folder(directory), m_watch(m_folder.directory(), CategoryFolder::extension), m_index(*this) {
    // The first question starts the watch; from then on it tells.
    m_watch.takeChanges();
    listing();
    m_toldFiles = m_files;
    m_timer.setInterval(kLookMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &CategoryStore::look);
    m_timer.start();
}

CategoryStore::~CategoryStore() = default;

// ---- What changed

FolderWatch::Changes CategoryStore::takeChanges(const QString& ownFile) {
    const FolderWatch::Changes changes = m_watch.takeChanges();
    if (changes.everything || changes.listing) {
        m_listingCurrent = false;
        m_listingMayHaveChanged = true;
    }
    // A file that came or went anew is timed afresh when it is next found missing.
    if (!changes.everything)
        for (const QString& file : changes.renamed) {
            const QString name = file.chopped(CategoryFolder::extension.size());
            m_missingSince.remove(name);
            m_cameOrWent[name].start();
        }
    if (!m_openName.isEmpty() &&
        (changes.everything || !m_openWatched || changes.files.contains(CategoryFolder::fileName(m_openName))))
        m_openMayHaveChanged = true;
    m_index.apply(changes, ownFile);
    return changes;
}

const QStringList& CategoryStore::listing() {
    if (!m_listingCurrent) {
        // Current from this moment: what changes the listing later shows in the watch.
        m_listingCurrent = true;
        m_files = m_folder.files();
        m_names = CategoryFolder::namesIn(m_files);
    }
    return m_names;
}

QStringList CategoryStore::names() {
    takeChanges();
    return listing();
}

QStringList CategoryStore::conflictCopiesOf(const QString& name) {
    takeChanges();
    listing();
    return CategoryFolder::conflictCopiesIn(m_files, name);
}

void CategoryStore::look() {
    try {
        takeChanges();
        if (!m_openName.isEmpty() && m_openMayHaveChanged) {
            switch (presence(m_openName, false)) {
            case Presence::Away:
                // Looked at again at the next look: a swap brings it back.
                break;
            case Presence::Gone:
                emit categoryGone(m_openName);
                break;
            case Presence::Present:
                // While a run such as an import holds lines back, the file grows a block at a time and the window
                // shows it again when the run ends: it is compared only then, not read whole at every look.
                if (m_index.holdingAppends())
                    break;
                // A file between two writes of another program's is looked at again once that program is done.
                if (!unchanged() && !m_watch.beingWritten(CategoryFolder::fileName(m_openName)))
                    emit categoryChanged(m_openName);
                break;
            }
        }
        if (m_listingMayHaveChanged) {
            m_listingMayHaveChanged = false;
            listing();
            if (m_files != m_toldFiles) {
                m_toldFiles = m_files;
                emit listingChanged();
            }
        }
    } catch (const RuntimeError&) {
        // A file that cannot be read now is looked at again next time.
    }
}

// ---- A moment without the file, and a file between two writes

CategoryStore::Presence CategoryStore::presence(const QString& name, bool wait) {
    for (;;) {
        // Anything of the name counts: what is no file (a folder) fails its read with its own error.
        if (QFileInfo::exists(m_folder.filePath(name))) {
            m_missingSince.remove(name);
            return Presence::Present;
        }
        auto since = m_missingSince.find(name);
        if (since == m_missingSince.end()) {
            since = m_missingSince.insert(name, QElapsedTimer());
            since->start();
        }
        const qint64 left = kMomentMs - since->elapsed();
        if (left <= 0)
            return Presence::Gone;
        if (!wait)
            return Presence::Away;
        m_watch.waitForChange(int(left));
        takeChanges();
    }
}

bool CategoryStore::present(const QString& name) {
    return presence(name, true) == Presence::Present;
}

bool CategoryStore::mayComeBack(const QString& name) const {
    const auto since = m_cameOrWent.constFind(name);
    return since != m_cameOrWent.cend() && !since->hasExpired(kMomentMs);
}

CategoryStore::Read CategoryStore::readQuiet(const QString& name, const std::function<Print(const QString&)>& read) {
    const QString fileName = CategoryFolder::fileName(name);
    const QString path = m_folder.filePath(name);
    const QDeadlineTimer deadline(kMomentMs);
    std::optional<std::pair<Print, fileplatform::FileStamp>> previous;
    for (;;) {
        takeChanges();
        const fileplatform::FileStamp before = fileplatform::fileStamp(path);
        if (before.identity.isEmpty())
            return Read::Missing;
        Print print;
        try {
            print = read(path);
        } catch (const RuntimeError& error) {
            // Gone between the look and the read: a swap under way.
            if (error.number() != rterr::FileNotFound)
                throw;
            return Read::Missing;
        }
        const fileplatform::FileStamp after = fileplatform::fileStamp(path);
        const FolderWatch::Changes during = takeChanges();
        const bool blind = during.everything;
        const bool untouched = after == before && (blind || !during.files.contains(fileName));
        if (untouched && !blind && !m_watch.beingWritten(fileName) && !fileplatform::openForWriting(path) &&
            staysQuiet(fileName, path, after))
            return Read::Whole;
        const bool agrees = untouched && previous && previous->first == print && previous->second == after;
        if (agrees && ((blind && staysQuiet(fileName, path, after)) || deadline.hasExpired()))
            return Read::Whole;
        if (deadline.hasExpired())
            return Read::Unsettled;
        previous.emplace(print, after);
        m_watch.waitForChange(int(qMin<qint64>(deadline.remainingTime(), kSettleMilliseconds)));
    }
}

bool CategoryStore::staysQuiet(const QString& fileName, const QString& path, const fileplatform::FileStamp& stamp) {
    // By this machine's clock, which the file system's times come from; never longer than kQuietMs from now, should
    // the clock have gone back.
    const qint64 sinceChange = QDateTime::currentMSecsSinceEpoch() - qMax(stamp.modified, stamp.changed) / 1000000;
    const QDeadlineTimer quiet(qBound(qint64(0), kQuietMs - sinceChange, qint64(kQuietMs)));
    // A file that still has the stamp of this store's own last append holds that append, and the read that
    // follows it (the window's, after an import) needs no wait: another writer's change would have moved the stamp.
    if (const auto own = m_ownWrites.constFind(fileName); own != m_ownWrites.cend() && *own == stamp)
        return true;
    for (;;) {
        const FolderWatch::Changes changes = takeChanges();
        // Where no watch tells, only the stamp does.
        if (!changes.everything && (changes.files.contains(fileName) || m_watch.beingWritten(fileName)))
            return false;
        if (quiet.hasExpired())
            return fileplatform::fileStamp(path) == stamp;
        m_watch.waitForChange(int(quiet.remainingTime()));
    }
}

bool CategoryStore::readSettled(const QString& name, QByteArray& bytes) {
    const auto read = [&bytes](const QString& path) {
        bytes = textfile::readBytes(path);
        return Print::of(bytes);
    };
    switch (readQuiet(name, read)) {
    case Read::Whole:
        return true;
    case Read::Missing:
        return false;
    case Read::Unsettled:
        break;
    }
    throw RuntimeError(rterr::PathFileAccessError);
}

bool CategoryStore::betweenWrites(const QString& name) {
    // Where the watch cannot tell, nobody is known to be writing.
    return !takeChanges().everything && m_watch.beingWritten(CategoryFolder::fileName(name));
}

void CategoryStore::waitWhileWritten(const QString& name) {
    const QString fileName = CategoryFolder::fileName(name);
    const QDeadlineTimer deadline(kMomentMs);
    FolderWatch::Changes changes = takeChanges();
    while (!changes.everything && m_watch.beingWritten(fileName) && !deadline.hasExpired()) {
        m_watch.waitForChange(int(deadline.remainingTime()));
        changes = takeChanges();
    }
}

// ---- Reading

QStringList CategoryStore::readLines(const QString& name) {
    return textfile::decodeLines(readBytes(name));
}

QByteArray CategoryStore::readBytes(const QString& name) {
    for (;;) {
        if (!present(name))
            throw RuntimeError(rterr::FileNotFound);
        QByteArray bytes;
        if (readSettled(name, bytes))
            return bytes;
    }
}

qint64 CategoryStore::forEachLine(const QString& name, const std::function<bool(QStringView, qint64)>& visit) {
    const QByteArray bytes = textfile::readBytes(m_folder.filePath(name));
    textfile::forEachLineWithBytes(bytes, [&](QStringView line, QByteArrayView lineBytes) {
        return visit(line, lineBytes.data() - bytes.constData());
    });
    return bytes.size();
}

QString CategoryStore::lineAt(const QString& name, qint64 offset) {
    QFile file(m_folder.filePath(name));
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw file.exists() ? RuntimeError::fromFailedFileOperation(rterr::PathFileAccessError)
                            : RuntimeError(rterr::FileNotFound);
    if (!file.seek(offset))
        throw RuntimeError::fromFailedFileOperation(rterr::PathFileAccessError);
    // A line is read a piece at a time up to its end: nearly always the first piece holds it.
    QByteArray line;
    for (;;) {
        const QByteArray piece = file.read(4096);
        qsizetype stop = -1;
        for (qsizetype at = 0; at < piece.size() && stop < 0; ++at)
            if (piece[at] == '\r' || piece[at] == '\n')
                stop = at;
        line += stop < 0 ? piece : piece.first(stop);
        if (stop >= 0 || piece.size() < 4096)
            return textfile::decodeLine(line);
    }
}

// ---- The shown category

QList<ItemRow> CategoryStore::open(const QString& name) {
    close();
    for (;;) {
        if (!present(name))
            throw RuntimeError(rterr::FileNotFound);
        m_openName = name;
        // Watched before it is read: any later write shows.
        m_openWatched = watchFile(name);
        QList<ItemRow> rows;
        // Read a block at a time into rows that keep the lines' UTF-8: the file is never held whole beside them,
        // nor any line in a second form.
        const auto read = [&rows](const QString& path) {
            Printer printer;
            rows.clear();
            textfile::forEachUtf8LineOfFile(
                path, [&printer](QByteArrayView block) { printer.add(block); },
                [&rows](QByteArrayView line) {
                    if (!line.isEmpty())
                        rows.append(ItemRow::fromUtf8(line.toByteArray()));
                    return true;
                });
            // Not squeezed: that makes a second list of them, for a few unused places.
            return printer.print();
        };
        const Read outcome = readQuiet(name, [&](const QString& path) { return m_openPrint = read(path); });
        if (outcome == Read::Missing) {
            m_openName.clear();
            continue;
        }
        // Lines that other writers never let settle are shown, and compared again at the next look.
        m_openMayHaveChanged = !m_openWatched || outcome == Read::Unsettled;
        return rows;
    }
}

void CategoryStore::close() {
    // Its watch stays: the index may know the file too.
    m_openName.clear();
    m_openPrint = Print();
    m_openMayHaveChanged = false;
}

bool CategoryStore::unchanged() {
    takeChanges();
    if (!m_openMayHaveChanged)
        return true;
    // A file renamed over the old one is watched anew before it is read.
    m_openWatched = watchFile(m_openName);
    QByteArray bytes;
    if (!readIfThere(m_folder.filePath(m_openName), bytes) || Print::of(bytes) != m_openPrint)
        return false;
    m_openMayHaveChanged = !m_openWatched;
    return true;
}

CategoryStore::Outcome CategoryStore::rewrite(const QStringList& shownLines, const QString& removed,
                                              const QString& added) {
    // The window's own order while nobody else wrote.
    if (unchanged() && !betweenWrites(m_openName) && replaceIf(m_openName, shownLines, m_openPrint)) {
        written(shownLines, removed, added);
        return Outcome::Written;
    }
    for (int attempt = 1;; ++attempt) {
        if (!present(m_openName))
            return Outcome::FileGone;
        QByteArray current;
        if (!readSettled(m_openName, current))
            continue;
        QStringList lines = textfile::decodeLines(current);
        if (!applyChange(lines, removed, added))
            return Outcome::ItemGone;
        if (replaceIf(m_openName, lines, Print::of(current))) {
            written(lines, removed, added);
            return Outcome::Merged;
        }
        if (attempt == kWriteAttempts)
            throw RuntimeError(rterr::PathFileAccessError);
    }
}

bool CategoryStore::replaceIf(const QString& name, const QStringList& lines, const Print& expected) {
    // The lines replace the file only when the file they replace, taken out of every other writer's way in the same
    // step, is the one expected: a version that another program swapped in, or a rewrite in place under way, is
    // never written over. A file taken away meanwhile is not written either.
    const auto isExpected = [&](const QString& file) {
        QByteArray bytes;
        return !file.isEmpty() && !betweenWrites(name) && !fileplatform::openForWriting(file) &&
               readIfThere(file, bytes) && Print::of(bytes) == expected;
    };
    try {
        return textfile::replaceAtomicallyIf(m_folder.filePath(name), lines, isExpected, m_folder.backupPath(name));
    } catch (const RuntimeError& error) {
        if (error.number() != rterr::FileNotFound)
            throw;
        return false;
    }
}

bool CategoryStore::replaceIfHolding(const QString& name, const QStringList& lines, const QByteArray& expected) {
    waitWhileWritten(name);
    const bool replaced = replaceIf(name, lines, Print::of(expected));
    takeChanges();
    return replaced;
}

QString CategoryStore::itemGoneMessage(const QString& removed) {
    return QStringLiteral("The item '") + itemline::parse(removed)[ColTitle] +
           QStringLiteral("' was changed or deleted by another program, so nothing was saved.  The list now shows "
                          "the category as it is.");
}

void CategoryStore::written(const QStringList& lines, const QString& removed, const QString& added) {
    m_openPrint = Print::of(textfile::encodeLines(lines));
    // The rename made the file anew: it is watched anew, and the events of this write are taken with it.
    m_openWatched = watchFile(m_openName);
    m_openMayHaveChanged = true;
    // So that merging a sync conflict copy leaves out what the user took out.
    RemovalRecord(m_folder, m_openName).noteChange(removed, added, lines);
}

// ---- Writing

qint64 CategoryStore::appendToFile(const QString& name, const QStringList& lines, const QString& ownFile,
                                   FolderWatch::Changes& seen) {
    const QString path = m_folder.filePath(name);
    QStringList pending = lines;
    qint64 bytes = 0;
    for (int attempt = 1;; ++attempt) {
        if (attempt > 1) {
            // The lines may have gone with a file that another program swapped away, or be held for the file that
            // comes back: once it is back and whole, the lines it lacks are appended to it.
            if (attempt > kWriteAttempts)
                throw RuntimeError(rterr::PathFileAccessError);
            if (!present(name))
                return bytes;
            QByteArray current;
            if (!readSettled(name, current))
                continue;
            const QStringList held = textfile::decodeLines(current);
            pending.clear();
            for (const QString& line : lines)
                if (!held.contains(line))
                    pending.append(line);
            if (pending.isEmpty())
                return bytes;
        }
        waitWhileWritten(name);
        const QByteArray appendedTo = fileplatform::fileIdentityAt(path);
        // Lines in a file made while a sync tool swaps the file would be written over by the file that comes back:
        // the category the user is changing is waited for. Other categories (an import's) are made at once, as a
        // moment's wait for each would stall an import into categories that other programs remove.
        if (appendedTo.isEmpty() && name == m_openName && mayComeBack(name) && present(name))
            continue;
        try {
            bytes = m_folder.appendLines(name, pending, appendedTo.isEmpty());
        } catch (const RuntimeError& error) {
            // Taken away between the look and the append.
            if (error.number() != rterr::FileNotFound || appendedTo.isEmpty())
                throw;
            continue;
        }
        const fileplatform::FileStamp written = fileplatform::fileStamp(path);
        seen = takeChanges(attempt == 1 ? ownFile : QString());
        // What the index knew of the file is read again.
        seen.listing = seen.listing || attempt > 1;
        // Made anew, or still the very file that the lines went into: they are in the file that is there.
        if (appendedTo.isEmpty() || written.identity == appendedTo) {
            m_ownWrites.insert(CategoryFolder::fileName(name), written);
            return bytes;
        }
    }
}

void CategoryStore::appendLines(const QString& name, const QStringList& lines) {
    FolderWatch::Changes seen;
    appendToFile(name, lines, QString(), seen);
}

void CategoryStore::moveLines(const QString& source, const QString& target) {
    m_folder.moveLines(source, target);
    takeChanges();
}

void CategoryStore::create(const QString& name) {
    m_folder.create(name);
    takeChanges();
}

void CategoryStore::rename(const QString& from, const QString& to) {
    m_folder.rename(from, to);
    takeChanges();
}

void CategoryStore::remove(const QString& name) {
    m_folder.remove(name);
    takeChanges();
}

QStringList CategoryStore::recoverInterruptedWrites() {
    return m_folder.recoverInterruptedWrites();
}
