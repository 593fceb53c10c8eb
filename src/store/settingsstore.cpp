#include "settingsstore.h"

#include "support/runtimeerror.h"
#include "support/safefile.h"
#include "support/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {
// One key of a section as the file holds it: the spelling it was first written with and its line.
struct Entry {
    QString key;
    QString value;
    qsizetype line = 0;
};

// A section gathers every "[name]" block of the same name, so a hand-edited file with a repeated header still
// gives one value per key (the first one).
struct Section {
    QString name;
    QList<Entry> entries;
    // The line after which a new key of this section is inserted: its last key line, or its header.
    qsizetype lastLine = 0;
};

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A missing file is an empty store; any other failure to read it is raised.
QStringList readFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return {};
    try {
        return textfile::readLines(path);
    } catch (const RuntimeError& error) {
        // Removed by another writer between the test and the read.
        if (error.number() == rterr::FileNotFound)
            return {};
        throw;
    }
}

std::optional<QString> headerName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']'))
        return trimmed.sliced(1, trimmed.size() - 2).trimmed();
    return std::nullopt;
}

// Lines that are neither a header nor "key=value" (blank lines, "; comments") are skipped here and kept as they
// are when the file is rewritten. So are keys before the first header: they belong to no section.
QList<Section> parse(const QStringList& lines) {
    QList<Section> sections;
    qsizetype current = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (const auto name = headerName(line)) {
            const auto found = std::find_if(sections.cbegin(), sections.cend(),
                                            [&name](const Section& section) { return sameName(section.name, *name); });
            current = found - sections.cbegin();
            if (found == sections.cend())
                sections.append(Section{*name, {}, i});
            sections[current].lastLine = i;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (current < 0 || equals < 0 || line.trimmed().startsWith(u';'))
            continue;
        const QString key = line.first(equals).trimmed();
        if (key.isEmpty())
            continue;
        Section& section = sections[current];
        section.lastLine = i;
        const bool known = std::any_of(section.entries.cbegin(), section.entries.cend(),
                                       [&key](const Entry& entry) { return sameName(entry.key, key); });
        if (!known)
            section.entries.append(Entry{key, line.sliced(equals + 1), i});
    }
    return sections;
}

const Section* findSection(const QList<Section>& sections, const QString& name) {
    for (const Section& section : sections) {
        if (sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

const Entry* findEntry(const Section& section, const QString& key) {
    for (const Entry& entry : section.entries) {
        if (sameName(entry.key, key))
            return &entry;
    }
    return nullptr;
}

// Every line break becomes one blank: a value, key or section name spans exactly one line of the file.
QString singleLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

std::optional<QString> lookup(const QString& path, const QString& sectionName, const QString& key) {
    const QList<Section> sections = parse(readFile(path));
    const Section* section = findSection(sections, sectionName);
    if (!section)
        return std::nullopt;
    const Entry* entry = findEntry(*section, key);
    if (!entry)
        return std::nullopt;
    return entry->value;
}
} // namespace

SettingsStore::SettingsStore(QString path) : m_path(std::move(path)) {
}

QString SettingsStore::read(const QString& section, const QString& key, const QString& defaultValue) const {
    return lookup(m_path, section, key).value_or(defaultValue);
}

void SettingsStore::save(const QString& section, const QString& key, const QString& value) {
    const QString sectionName = singleLine(section).trimmed();
    const QString keyName = singleLine(key).trimmed();
    const QString text = singleLine(value);

    // Read afresh so that values saved by another writer since our last look are kept.
    QStringList lines = readFile(m_path);
    const QList<Section> sections = parse(lines);
    if (const Section* found = findSection(sections, sectionName)) {
        if (const Entry* entry = findEntry(*found, keyName))
            lines[entry->line] = entry->key + u'=' + text;
        else
            lines.insert(found->lastLine + 1, keyName + u'=' + text);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(u'[' + sectionName + u']');
        lines.append(keyName + u'=' + text);
    }

    // A failure to create the folder shows as the write's own error just below, with its proper number.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    textfile::replaceAtomically(m_path, lines);
}

void SettingsStore::recoverInterruptedWrites() const {
    safefile::recoverFolder(QFileInfo(m_path).absolutePath());
}

QList<QPair<QString, QString>> SettingsStore::listSection(const QString& section) const {
    QList<QPair<QString, QString>> pairs;
    const QList<Section> sections = parse(readFile(m_path));
    if (const Section* found = findSection(sections, section)) {
        for (const Entry& entry : found->entries)
            pairs.append({entry.key, entry.value});
    }
    return pairs;
}

void SettingsStore::saveFlag(const QString& section, const QString& key, bool value) {
    save(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool SettingsStore::readFlag(const QString& section, const QString& key, bool defaultValue) const {
    const std::optional<QString> value = lookup(m_path, section, key);
    if (!value)
        return defaultValue;
    const QString text = value->trimmed();
    if (sameName(text, QStringLiteral("True")))
        return true;
    if (sameName(text, QStringLiteral("False")))
        return false;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10);
    if (!ok)
        throw RuntimeError(rterr::TypeMismatch);
    return number != 0;
}

int SettingsStore::readNumber(const QString& section, const QString& key, int defaultValue) const {
    const std::optional<QString> value = lookup(m_path, section, key);
    if (!value)
        return defaultValue;
    bool ok = false;
    const int number = value->trimmed().toInt(&ok, 10);
    if (!ok)
        throw RuntimeError(rterr::TypeMismatch);
    return number;
}
