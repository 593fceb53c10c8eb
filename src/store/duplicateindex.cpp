#include "duplicateindex.h"

#include "categorystore.h"

#include "support/runtimeerror.h"
#include "support/textfile.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {
const QString& kExtension = CategoryFolder::extension;

// A duplicate key is "!" title "!,!" URL "!", and title and URL may hold anything. Whatever key a line begins with,
// the line and the key share their first "!,!" (an earlier one in the line would lie within the key too) and the
// first "!" after it, which lies within the key since the key ends with "!". So a key can only begin lines whose
// prefix, cut just after that "!", is the key's own. Empty for a line no key can begin.
QStringView keyPrefix(QStringView line) {
    if (!line.startsWith(u'!'))
        return {};
    const qsizetype separator = line.indexOf(u"!,!");
    if (separator < 0)
        return {};
    const qsizetype end = line.indexOf(u'!', separator + 3);
    return end < 0 ? QStringView() : line.first(end + 1);
}

// The most lines held back at once: what a kill can lose.
constexpr int kHeldBlock = 256;

QString categoryOf(const QString& fileName) {
    return fileName.chopped(kExtension.size());
}

quint64 hashOf(QStringView prefix) {
    // A fixed seed: the hashes of one run are only compared with each other.
    return qHashBits(prefix.data(), size_t(prefix.size()) * sizeof(QChar), 0x51ED270B27A5B1E3ull);
}
} // namespace

DuplicateIndex::DuplicateIndex(CategoryStore& store) : m_store(store) {
}

QString DuplicateIndex::firstHolding(const QString& key) {
    // A key with a "!" in its URL is cut short by its own prefix: it is looked for line by line, as it always was.
    const bool changesTaken = std::exchange(m_changesJustTaken, false);
    if (keyPrefix(key).size() != key.size())
        return rescanFor(key);
    if (!changesTaken)
        takeChangesAndRelist();
    if (!m_everyFileCurrent) {
        // Cleared again by any file found changed meanwhile, or that cannot be watched.
        m_everyFileCurrent = true;
        for (const QString& category : std::as_const(m_names))
            if (!fileOf(category).current)
                m_everyFileCurrent = false;
    }
    const auto found = m_holders.constFind(hashOf(key));
    if (found == m_holders.cend())
        return {};
    // A copy in listing order: checking a holder may read its file. Nearly always there is only one.
    QVarLengthArray<Holder, 1> holders = *found;
    std::sort(holders.begin(), holders.end(), [this](const Holder& a, const Holder& b) {
        return m_placeOf.value(m_categories.at(a.category)) < m_placeOf.value(m_categories.at(b.category));
    });
    for (const Holder& holder : holders)
        if (holds(holder, key))
            return m_categories.at(holder.category);
    return {};
}

bool DuplicateIndex::holds(const Holder& holder, const QString& key) {
    const QString& category = m_categories.at(holder.category);
    const auto begins = [&key](QStringView line) { return keyPrefix(line) == key; };
    try {
        if (holder.offset != kHeldOffset && begins(m_store.lineAt(category, holder.offset)))
            return true;
        if (category == m_heldCategory && std::any_of(m_heldLines.cbegin(), m_heldLines.cend(), begins))
            return true;
        // Another prefix of the same hash came first in the file, or another program changed the file since the
        // watch was last read (see takeChanges()): the file is looked through.
        bool found = false;
        m_store.forEachLine(category, [&](QStringView line, qint64) {
            found = begins(line);
            return !found;
        });
        return found;
    } catch (const RuntimeError& error) {
        // Gone since the watch was last read: it holds nothing now, and leaves the listing at the next read.
        if (error.number() != rterr::FileNotFound)
            throw;
        return false;
    }
}

qint32 DuplicateIndex::categoryId(const QString& category) {
    const auto known = m_categoryIds.constFind(category);
    if (known != m_categoryIds.cend())
        return *known;
    m_categories.append(category);
    return m_categoryIds.insert(category, qint32(m_categories.size() - 1)).value();
}

bool DuplicateIndex::lists(const QString& category) {
    takeChangesAndRelist();
    m_changesJustTaken = true;
    return m_placeOf.contains(category);
}

QString DuplicateIndex::rescanFor(const QString& key) {
    writeHeldAppends();
    for (const QString& category : m_store.names()) {
        bool found = false;
        m_store.forEachLine(category, [&](QStringView line, qint64) {
            found = line.startsWith(key);
            return !found;
        });
        if (found)
            return category;
    }
    return {};
}

void DuplicateIndex::append(const QString& category, const QString& line) {
    m_changesJustTaken = false;
    if (!m_heldLines.isEmpty() && (m_heldCategory != category || m_heldLines.size() >= kHeldBlock))
        writeHeldAppends();
    if (m_holdingRuns > 0 && !m_listingCurrent)
        takeChangesAndRelist();
    // Only a listed file's lines are looked at by firstHolding; the append of a new file changes the listing.
    if (m_holdingRuns == 0 || !m_placeOf.contains(category)) {
        writeHeldAppends();
        appendNow(category, {line}, false);
        return;
    }
    // Known at once, as if written: whatever reads the file again first writes what is held.
    addPrefix(category, m_files[category], keyPrefix(line), kHeldOffset);
    m_heldCategory = category;
    m_heldLines.append(line);
}

void DuplicateIndex::beginHeldAppends() {
    ++m_holdingRuns;
}

void DuplicateIndex::writeHeldAppends() {
    if (m_heldLines.isEmpty())
        return;
    appendNow(m_heldCategory, m_heldLines, true);
    m_heldLines.clear();
    m_blockTookChanges = false;
}

void DuplicateIndex::endHeldAppends() {
    if (m_holdingRuns == 0 || --m_holdingRuns > 0)
        return;
    try {
        writeHeldAppends();
    } catch (...) {
        dropHeldAppends();
        throw;
    }
}

void DuplicateIndex::dropHeldAppends() {
    if (m_heldLines.isEmpty())
        return;
    // The prefixes of the dropped lines are forgotten with the file's other ones: it is read again when asked.
    markChanged(m_files[m_heldCategory]);
    m_heldLines.clear();
    m_blockTookChanges = false;
}

void DuplicateIndex::appendNow(const QString& category, const QStringList& lines, bool held) {
    // Every change before the write is taken in, held block or not: the write is told apart from others' by it.
    m_store.takeChanges();
    const auto known = m_files.find(category);
    const bool wasCurrent = known != m_files.end() && known->current;
    if (known != m_files.end())
        markChanged(*known);

    // The journal cannot tell whose write it saw: this append is taken as the only one when the file grew by
    // exactly the lines, and nothing else in the folder happened meanwhile.
    const QString fileName = category + kExtension;
    FolderWatch::Changes changes;
    const qint64 bytes = m_store.appendToFile(category, lines, fileName, changes);
    const bool onlyThisFile = !changes.everything && !changes.listing &&
                              (changes.files.isEmpty() || changes.files == QSet<QString>{fileName});
    if (!wasCurrent || !onlyThisFile)
        return;
    File& file = m_files[category];
    const qint64 size = QFileInfo(m_store.folder().filePath(category)).size();
    if (size != file.size + bytes)
        return;
    // Held lines were known as they were held; now their places are known too. The lines end the file (a line end
    // put before them, for a last line that lacked one, comes first).
    QList<qsizetype> sizes;
    sizes.reserve(lines.size());
    qint64 offset = size;
    for (const QString& line : lines)
        offset -= sizes.emplace_back(textfile::encodedSize(line));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView prefix = keyPrefix(lines.at(i));
        if (!held)
            addPrefix(category, file, prefix, offset);
        else if (!prefix.isEmpty())
            placeHeld(category, prefix, offset);
        offset += sizes.at(i);
    }
    file.size = size;
    file.current = true;
    file.version = ++m_lastVersion;
}

QList<DuplicateIndex::FileVersion> DuplicateIndex::fileVersions() {
    m_changesJustTaken = false;
    writeHeldAppends();
    takeChangesAndRelist();
    QList<FileVersion> versions;
    versions.reserve(m_names.size());
    for (const QString& category : std::as_const(m_names))
        versions.append({category, fileOf(category).version});
    return versions;
}

void DuplicateIndex::takeChangesAndRelist() {
    takeChanges();
    if (!m_listingCurrent)
        relist();
}

void DuplicateIndex::takeChanges() {
    // While a block of lines is held, the folder's watch is read once for the block, not for every line (each read
    // is a system call, as costly as the rest of the line's work): a change another program makes meanwhile counts
    // from the block's write on, as if it had come a moment later, when the held lines reach the file too.
    if (m_blockTookChanges && !m_heldLines.isEmpty())
        return;
    // The store hands what it took in to apply().
    m_store.takeChanges();
    m_blockTookChanges = !m_heldLines.isEmpty();
}

void DuplicateIndex::apply(const FolderWatch::Changes& changes, const QString& ownFile) {
    if (changes.everything || changes.listing)
        m_listingCurrent = false;
    if (changes.everything) {
        for (File& file : m_files)
            markChanged(file);
        return;
    }
    for (const QString& fileName : changes.files) {
        if (fileName == ownFile)
            continue;
        const auto file = m_files.find(categoryOf(fileName));
        if (file != m_files.end())
            markChanged(*file);
    }
}

void DuplicateIndex::relist() {
    // A held line may be the first of a new file, which the listing must show.
    writeHeldAppends();
    // Current from this moment: what changes the listing later shows in the journal.
    m_listingCurrent = true;
    m_names = m_store.listing();
    m_placeOf.clear();
    for (int place = 0; place < m_names.size(); ++place)
        m_placeOf.insert(m_names.at(place), place);
    m_everyFileCurrent = false;
    for (auto file = m_files.begin(); file != m_files.end();) {
        if (m_placeOf.contains(file.key())) {
            ++file;
            continue;
        }
        m_store.forgetFile(file.key());
        forgetPrefixes(file.key(), *file);
        file = m_files.erase(file);
    }
}

DuplicateIndex::File& DuplicateIndex::fileOf(const QString& category) {
    // Lines held for the file are written before it is read again (which may leave it known as it stands).
    const auto known = m_files.constFind(category);
    if (category == m_heldCategory && (known == m_files.cend() || !known->current))
        writeHeldAppends();
    File& file = m_files[category];
    if (file.current)
        return file;
    // Watched before it is read, so that any write after the reading shows in the journal.
    const bool watched = m_store.watchFile(category);
    forgetPrefixes(category, file);
    file.size = m_store.forEachLine(category, [&](QStringView line, qint64 offset) {
        addPrefix(category, file, keyPrefix(line), offset);
        return true;
    });
    file.current = watched;
    file.version = ++m_lastVersion;
    return file;
}

void DuplicateIndex::addPrefix(const QString& category, File& file, QStringView prefix, qint64 offset) {
    if (prefix.isEmpty())
        return;
    const PrefixHash hash = hashOf(prefix);
    const qint32 id = categoryId(category);
    auto& holders = m_holders[hash];
    if (std::any_of(holders.cbegin(), holders.cend(), [id](const Holder& holder) { return holder.category == id; }))
        return;
    holders.append({id, offset});
    file.prefixes.append(hash);
}

void DuplicateIndex::placeHeld(const QString& category, QStringView prefix, qint64 offset) {
    const auto holders = m_holders.find(hashOf(prefix));
    if (holders == m_holders.end())
        return;
    const qint32 id = categoryId(category);
    for (Holder& holder : *holders)
        if (holder.category == id && holder.offset == kHeldOffset)
            holder.offset = offset;
}

void DuplicateIndex::forgetPrefixes(const QString& category, File& file) {
    const qint32 id = categoryId(category);
    for (const PrefixHash hash : std::as_const(file.prefixes)) {
        const auto holders = m_holders.find(hash);
        if (holders == m_holders.end())
            continue;
        holders->removeIf([id](const Holder& holder) { return holder.category == id; });
        if (holders->isEmpty())
            m_holders.erase(holders);
    }
    file.prefixes.clear();
}

void DuplicateIndex::markChanged(File& file) {
    file.current = false;
    m_everyFileCurrent = false;
}
