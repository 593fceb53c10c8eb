#include "categoryfollower.h"

#include "categoryfolder.h"
#include "itemline.h"
#include "removalrecord.h"

#include "support/runtimeerror.h"
#include "support/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {
const QString kExtension = QStringLiteral(".vtl");
// Often enough that an outside change shows within a second; a look that finds nothing reads no file.
constexpr int kLookMilliseconds = 250;
// A rewrite that another writer keeps overtaking is given up after this many tries and reported.
constexpr int kWriteAttempts = 20;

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
        if (!itemline::formatsTo(itemline::parse(lines.at(i)), removed))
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

namespace {
// The content is hashed a block at a time, each block's hash the seed of the next.
constexpr qsizetype kPrintBlock = 1024 * 1024;
} // namespace

CategoryFollower::Print CategoryFollower::Print::of(QByteArrayView bytes) {
    Printer printer;
    printer.add(bytes);
    return printer.print();
}

void CategoryFollower::Printer::add(QByteArrayView bytes) {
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

CategoryFollower::Print CategoryFollower::Printer::print() {
    if (!m_pending.isEmpty()) {
        addBlock(m_pending);
        m_pending.clear();
    }
    return m_print;
}

void CategoryFollower::Printer::addBlock(QByteArrayView block) {
    // Two seeds make 128 bits: no other content of the same length matches both by chance.
    m_print.size += block.size();
    m_print.first = qHashBits(block.data(), size_t(block.size()), m_print.first);
    m_print.second = qHashBits(block.data(), size_t(block.size()), m_print.second);
}

CategoryFollower::CategoryFollower(const CategoryFolder& folder, QObject* parent)
    : QObject(parent), m_folder(folder), m_watch(folder.directory(), kExtension) {
    // The first question starts the watch; from then on it tells.
    m_watch.takeChanges();
    m_listing = listing();
    m_timer.setInterval(kLookMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &CategoryFollower::look);
    m_timer.start();
}

QStringList CategoryFollower::open(const QString& name) {
    close();
    const QString path = m_folder.filePath(name);
    // Watched before it is read, and what the watch knew before is taken: any later write shows.
    m_watched = m_watch.watchFile(name + kExtension);
    takeChanges();
    m_mayHaveChanged = !m_watched;
    // Read a block at a time: the file is never held whole beside its lines.
    Printer printer;
    QStringList lines;
    textfile::forEachLineOfFile(
        path, [&printer](QByteArrayView block) { printer.add(block); },
        [&lines](QStringView line) {
            lines.append(line.toString());
            return true;
        });
    m_content = printer.print();
    m_name = name;
    return lines;
}

void CategoryFollower::close() {
    if (!m_name.isEmpty())
        m_watch.forgetFile(m_name + kExtension);
    m_name.clear();
    m_content = Print();
    m_mayHaveChanged = false;
    m_missingLooks = 0;
}

bool CategoryFollower::takeChanges() {
    const FolderWatch::Changes changes = m_watch.takeChanges();
    if (changes.everything || changes.listing)
        m_listingMayHaveChanged = true;
    if (!m_name.isEmpty() && (changes.everything || !m_watched || changes.files.contains(m_name + kExtension)))
        m_mayHaveChanged = true;
    return m_mayHaveChanged;
}

bool CategoryFollower::unchanged() {
    if (!takeChanges())
        return true;
    // A file renamed over the old one is watched anew before it is read.
    m_watched = m_watch.watchFile(m_name + kExtension);
    const QString path = m_folder.filePath(m_name);
    if (!QFileInfo::exists(path) || Print::of(textfile::readBytes(path)) != m_content)
        return false;
    m_mayHaveChanged = !m_watched;
    return true;
}

CategoryFollower::Outcome CategoryFollower::write(const QStringList& shownLines, const QString& removed,
                                                  const QString& added) {
    const QString path = m_folder.filePath(m_name);
    const QString backup = m_folder.backupPath(m_name);
    // The window's own order while nobody else wrote; the check is made again right before the file is replaced.
    if (unchanged() && textfile::replaceAtomicallyIf(
                           path, shownLines, [this] { return unchanged(); }, backup)) {
        written(shownLines, removed, added);
        return Outcome::Written;
    }
    for (int attempt = 1;; ++attempt) {
        if (!QFileInfo::exists(path))
            return Outcome::FileGone;
        const QByteArray current = textfile::readBytes(path);
        QStringList lines = textfile::decodeLines(current);
        if (!applyChange(lines, removed, added))
            return Outcome::ItemGone;
        const auto stillCurrent = [&] { return QFileInfo::exists(path) && textfile::readBytes(path) == current; };
        if (textfile::replaceAtomicallyIf(path, lines, stillCurrent, backup)) {
            written(lines, removed, added);
            return Outcome::Merged;
        }
        if (attempt == kWriteAttempts)
            throw RuntimeError(rterr::PathFileAccessError);
    }
}

QString CategoryFollower::itemGoneMessage(const QString& removed) {
    return QStringLiteral("The item '") + itemline::parse(removed)[ColTitle] +
           QStringLiteral("' was changed or deleted by another program, so nothing was saved.  The list now shows "
                          "the category as it is.");
}

void CategoryFollower::written(const QStringList& lines, const QString& removed, const QString& added) {
    m_content = Print::of(textfile::encodeLines(lines));
    // The rename made the file anew: it is watched anew, and the events of this write are taken with it.
    m_watched = m_watch.watchFile(m_name + kExtension);
    m_mayHaveChanged = true;
    // So that merging a sync conflict copy leaves out what the user took out.
    RemovalRecord(m_folder, m_name).noteChange(removed, added, lines);
}

void CategoryFollower::look() {
    try {
        takeChanges();
        if (!m_name.isEmpty() && m_mayHaveChanged) {
            // Missing at two looks in a row: a writer that deletes and writes again is not taken for a removal.
            if (!QFileInfo::exists(m_folder.filePath(m_name))) {
                if (++m_missingLooks >= 2)
                    emit openCategoryRemoved();
            } else {
                m_missingLooks = 0;
                if (!unchanged())
                    emit openCategoryChanged();
            }
        }
        if (m_listingMayHaveChanged) {
            m_listingMayHaveChanged = false;
            const QStringList now = listing();
            if (now != m_listing) {
                m_listing = now;
                emit listingChanged();
            }
        }
    } catch (const RuntimeError&) {
        // A file that cannot be read now is looked at again next time.
    }
}

QStringList CategoryFollower::listing() const {
    return QDir(m_folder.directory())
        .entryList({QStringLiteral("*") + kExtension}, QDir::Files | QDir::Hidden, QDir::Name);
}
