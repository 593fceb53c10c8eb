#include "duplicateindex.h"

#include "categorystore.h"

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
} // namespace

DuplicateIndex::DuplicateIndex(CategoryStore& store) : m_store(store) {
}

QString DuplicateIndex::firstHolding(const QString& key) {
    // The line appended next nearly always begins with this key: its text is then shared, not copied.
    m_lastAsked = key;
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
    const auto holders = m_holders.constFind(key);
    if (holders == m_holders.cend())
        return {};
    // The first file in listing order; nearly always there is only one.
    return *std::min_element(holders->cbegin(), holders->cend(), [this](const QString& a, const QString& b) {
        return m_placeOf.value(a) < m_placeOf.value(b);
    });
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
        m_store.forEachLine(category, [&](QStringView line) {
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
    addPrefix(category, m_files[category], keyPrefix(line));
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
}

void DuplicateIndex::appendNow(const QString& category, const QStringList& lines, bool held) {
    takeChanges();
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
    file.size = size;
    // Held lines were known as they were held.
    if (!held)
        for (const QString& line : lines)
            addPrefix(category, file, keyPrefix(line));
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
    // The store hands what it took in to apply().
    m_store.takeChanges();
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
    file.size = m_store.forEachLine(category, [&](QStringView line) {
        addPrefix(category, file, keyPrefix(line));
        return true;
    });
    file.current = watched;
    file.version = ++m_lastVersion;
    return file;
}

void DuplicateIndex::addPrefix(const QString& category, File& file, QStringView prefix) {
    if (prefix.isEmpty())
        return;
    QString key = prefix == m_lastAsked ? m_lastAsked : prefix.toString();
    auto holders = m_holders.find(key);
    if (holders == m_holders.end())
        holders = m_holders.emplace(std::move(key));
    else if (holders->contains(category))
        return;
    holders->append(category);
    // The key's own copy: the text is kept once.
    file.prefixes.append(holders.key());
}

void DuplicateIndex::forgetPrefixes(const QString& category, File& file) {
    for (const QString& prefix : std::as_const(file.prefixes)) {
        const auto holders = m_holders.find(prefix);
        if (holders == m_holders.end())
            continue;
        holders->removeOne(category);
        if (holders->isEmpty())
            m_holders.erase(holders);
    }
    file.prefixes.clear();
}

void DuplicateIndex::markChanged(File& file) {
    file.current = false;
    m_everyFileCurrent = false;
}
