/*
 * Keeps a category's list of lost lines in a text file that sync tools may replace at any moment.
 * Each change to the record goes through update, which reads and decodes the file, lets a callback
 * edit the entries, unites and bounds them, and writes only if the file is still what it read,
 * starting over otherwise. Lines are compared by their keyOf form, both when noted and when read
 * back. Readers gather the record and its conflict copies into one set; foldCopies also writes
 * that set and deletes the copies.
 */
#include "removalrecord.h"

#include "categoryfolder.h"
#include "itemline.h"

#include "support/fileplatform.h"
#include "support/runtimeerror.h"
#include "support/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
const QString kRemovedMark = QStringLiteral("- ");
const QString kReplacementMark = QStringLiteral("+ ");
// "yyyy-mm-dd hh:mm:ss"
constexpr qsizetype kStampLength = 19;
// A record that a sync tool keeps replacing is given up after this many tries and reported.
constexpr int kWriteAttempts = 20;

// Checks the shape only, so "2024-99-99 99:99:99" passes. The fixed width, largest unit first, is
// what lets stamps be compared as plain strings.
bool isStamp(QStringView text) {
    if (text.size() != kStampLength)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool ok = i == 4 || i == 7     ? c == u'-'
                        : i == 10            ? c == u' '
                        : i == 13 || i == 16 ? c == u':'
                                             : c.isDigit();
        if (!ok)
            return false;
    }
    return true;
}

// Whether lines hold the item of key. A line that is not in the program's own form (a four-field line, one without
// its closing "!") is never longer than that form: only lines of about the key's length are read field by field.
bool holds(const QStringList& lines, const QString& key) {
    for (const QString& line : lines) {
        if (line == key)
            return true;
        // The cheap length test comes before the parse: for a key of 80 characters only lines of
        // 74 to 80 are parsed.
        if (line.size() <= key.size() && line.size() >= key.size() - 6 && RemovalRecord::keyOf(line) == key)
            return true;
    }
    return false;
}
} // namespace

RemovalRecord::RemovalRecord(const CategoryFolder& folder, const QString& category)
    : m_folder(folder), m_category(category) {
}

QString RemovalRecord::keyOf(QStringView line) {
    return itemline::format(itemline::parse(line));
}

QString RemovalRecord::pathOf(const QString& baseName) const {
    // The category folder's own check that a name stays in the folder, then the record's extension.
    QString path = m_folder.filePath(baseName);
    // Relies on filePath ending in ".vtl": "Books.vtl" loses four characters and becomes
    // "Books.removed".
    path.chop(QStringLiteral(".vtl").size());
    return path + extension;
}

QString RemovalRecord::path() const {
    return pathOf(m_category);
}

void RemovalRecord::noteChange(const QString& removed, const QString& added, const QStringList& remaining,
                               const QDateTime& now) {
    const QString put = added.isEmpty() ? QString() : keyOf(added);
    QString gone = removed.isEmpty() ? QString() : keyOf(removed);
    // Nothing is gone when the edit left the key as it was or another copy of the line remains.
    if (!gone.isEmpty() && (gone == put || holds(remaining, gone)))
        gone.clear();
    if (gone.isEmpty()) {
        if (!put.isEmpty())
            noteAdded({put});
        return;
    }
    const QString stamp = itemline::dateStamp(now);
    update(
        [&](QList<Entry>& entries) {
            // What comes back is struck before the new entry goes in. After A is edited to B the
            // record holds A with replacement B; editing B back to A strikes that entry and leaves
            // only B with replacement A.
            if (!put.isEmpty())
                entries.removeIf([&put](const Entry& entry) { return entry.removed == put; });
            entries.append({gone, put, stamp});
            return true;
        },
        now);
}

void RemovalRecord::noteRemoved(const QStringList& lines, const QDateTime& now) {
    // Stamp and entries are made once, before update, so every attempt writes the same ones.
    const QString stamp = itemline::dateStamp(now);
    QList<Entry> gone;
    for (const QString& line : lines)
        if (!line.isEmpty())
            gone.append({keyOf(line), QString(), stamp});
    if (gone.isEmpty())
        return;
    update(
        [&gone](QList<Entry>& entries) {
            entries.append(gone);
            return true;
        },
        now);
}

void RemovalRecord::noteAdded(const QStringList& lines) {
    if (lines.isEmpty() || !QFileInfo::exists(path()))
        return;
    // The bound is not applied here: what is struck is all that changes.
    update(
        [&lines](QList<Entry>& entries) {
            // Answering false ends update without a write, so an untouched record gives the sync
            // tool nothing to carry.
            if (entries.isEmpty())
                return false;
            QSet<QString> held;
            for (const Entry& entry : entries)
                held.insert(entry.removed);
            QSet<QString> back;
            for (const QString& line : lines) {
                const QString key = keyOf(line);
                if (held.contains(key))
                    back.insert(key);
            }
            // Strikes every entry that removed the line, whatever replaced it; entries that merely
            // name it as the replacement stay.
            return entries.removeIf([&back](const Entry& entry) { return back.contains(entry.removed); }) > 0;
        },
        QDateTime());
}

// The edit runs once for each attempt, each time on freshly decoded entries. It must therefore
// work from the list it is given and not pile up results in what it captures, or a retry would
// count them twice.
void RemovalRecord::update(const std::function<bool(QList<Entry>&)>& edit, const QDateTime& now) const {
    const QString file = path();
    for (int attempt = 1;; ++attempt) {
        const bool existed = QFileInfo::exists(file);
        const QByteArray bytes = existed ? textfile::readBytes(file) : QByteArray();
        QList<Entry> entries = decode(textfile::decodeLines(bytes));
        if (!edit(entries))
            return;
        entries = unite(entries);
        // An invalid time, as noteAdded passes, means that no entry is dropped for age or number.
        if (now.isValid())
            entries = bounded(entries, now);
        // An empty path is accepted only if there was no file at the read; otherwise the bytes
        // must be the same, so a record that appeared, vanished or changed in between forces
        // another round.
        const auto stillRead = [&](const QString& current) {
            return current.isEmpty() ? !existed : existed && textfile::readBytes(current) == bytes;
        };
        if (textfile::replaceAtomicallyIf(file, encode(entries, m_category), stillRead))
            return;
        if (attempt == kWriteAttempts)
            throw RuntimeError(rterr::PathFileAccessError);
    }
}

QStringList RemovalRecord::conflictCopies() const {
    QStringList copies;
    const QStringList files =
        QDir(m_folder.directory()).entryList({QStringLiteral("*") + extension}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files) {
        // The owner is worked out from the name without its extension and must match exactly, so
        // another category's copies are not taken.
        if (CategoryFolder::conflictCopyOwner(file.chopped(extension.size())) == m_category)
            copies.append(file);
    }
    return copies;
}

void RemovalRecord::renameTo(const QString& category) const {
    QStringList files = conflictCopies();
    for (QString& copy : files)
        copy.chop(extension.size());
    files.prepend(m_category);
    for (const QString& file : std::as_const(files)) {
        // A copy's name is the category's with the sync tool's mark after it.
        const QString from = pathOf(file);
        // Only the part after the old name is carried over: with "Books" renamed to "Novels",
        // "Books-x" becomes "Novels-x", and the record itself has an empty rest.
        if (QFileInfo::exists(from))
            fileplatform::replaceFile(from, pathOf(category + file.sliced(m_category.size())));
    }
}

void RemovalRecord::remove() const {
    for (const QString& copy : conflictCopies())
        QFile::remove(pathOf(copy.chopped(extension.size())));
    QFile::remove(path());
}

QList<RemovalRecord::Entry> RemovalRecord::entries() const {
    QList<Entry> all;
    QStringList files = conflictCopies();
    for (QString& copy : files)
        copy = pathOf(copy.chopped(extension.size()));
    files.prepend(path());
    for (const QString& file : std::as_const(files)) {
        // Each file is decoded by itself, so a "+ " line opening one file cannot attach to the
        // last entry of the file before.
        if (QFileInfo::exists(file))
            all.append(decode(textfile::readLines(file)));
    }
    return unite(all);
}

QList<RemovalRecord::Entry> RemovalRecord::foldCopies(const QDateTime& now) {
    const QStringList copies = conflictCopies();
    QList<Entry> all;
    update(
        [&](QList<Entry>& entries) {
            for (const QString& copy : copies)
                entries.append(decode(textfile::readLines(pathOf(copy.chopped(extension.size())))));
            // Assigned, not appended, so a retry replaces the earlier result. It is taken before
            // the bound, so the answer can hold entries too old to be written, and it is filled
            // even when there are no copies and nothing is written.
            all = entries;
            return !copies.isEmpty();
        },
        now);
    // Reached only when update has not thrown. The list dates from before the write, so a copy
    // that arrived later is left for the next call.
    for (const QString& copy : copies)
        QFile::remove(pathOf(copy.chopped(extension.size())));
    return unite(all);
}

QStringList RemovalRecord::encode(const QList<Entry>& entries, const QString& category) {
    QStringList lines;
    lines.reserve(entries.size() + 1);
    lines.append(QStringLiteral("# Items removed from ") + category +
                 QStringLiteral(".vtl (- when, line; + the line that replaced it). Merging a sync conflict copy of "
                                "the category leaves them out."));
    for (const Entry& entry : entries) {
        lines.append(kRemovedMark + entry.stamp + u' ' + entry.removed);
        if (!entry.replacement.isEmpty())
            lines.append(kReplacementMark + entry.replacement);
    }
    return lines;
}

QList<RemovalRecord::Entry> RemovalRecord::decode(const QStringList& lines) {
    QList<Entry> entries;
    // A replacement belongs to the entry on the line right before it.
    bool afterEntry = false;
    for (const QString& line : lines) {
        const QStringView text(line);
        // The item starts at 2 + 19 + 1 = 22, with the blank before it at 21. The size is tested
        // first, so the slices below stay within the line.
        const qsizetype itemStart = kRemovedMark.size() + kStampLength + 1;
        if (text.startsWith(kRemovedMark) && text.size() > itemStart &&
            isStamp(text.sliced(kRemovedMark.size(), kStampLength)) && text[itemStart - 1] == u' ') {
            entries.append(
                {keyOf(text.sliced(itemStart)), QString(), text.sliced(kRemovedMark.size(), kStampLength).toString()});
            afterEntry = true;
            continue;
        }
        if (afterEntry && text.startsWith(kReplacementMark) && text.size() > kReplacementMark.size())
            entries.last().replacement = keyOf(text.sliced(kReplacementMark.size()));
        // Any line that is no entry ends the pairing, so a second "+ " line, or one after a
        // damaged "- " line, is ignored.
        afterEntry = false;
    }
    return entries;
}

QList<RemovalRecord::Entry> RemovalRecord::unite(const QList<Entry>& entries) {
    QList<Entry> united;
    // Maps each pair to its place in united; the places hold because the list only grows until the
    // sort after the loop.
    QHash<QString, qsizetype> at;
    for (const Entry& entry : entries) {
        // The removed line ends at a line end, so the joined text names the pair unambiguously.
        const QString pair = entry.removed + u'\n' + entry.replacement;
        const auto found = at.constFind(pair);
        if (found == at.cend()) {
            at.insert(pair, united.size());
            united.append(entry);
        } else if (united[*found].stamp < entry.stamp) {
            // A replaced by B at 10:00 and again at 12:00 gives one entry stamped 12:00; A deleted
            // outright is another pair and keeps its own.
            united[*found].stamp = entry.stamp;
        }
    }
    std::stable_sort(united.begin(), united.end(), [](const Entry& a, const Entry& b) { return a.stamp < b.stamp; });
    return united;
}

QList<RemovalRecord::Entry> RemovalRecord::bounded(QList<Entry> entries, const QDateTime& now) {
    const QString oldest = itemline::dateStamp(now.addDays(-keepDays));
    entries.removeIf([&oldest](const Entry& entry) { return entry.stamp < oldest; });
    // Cuts from the front, so the entries must come oldest first, as unite leaves them: of 10003,
    // the first three go.
    if (entries.size() > maxEntries)
        entries.remove(0, entries.size() - maxEntries);
    return entries;
}
