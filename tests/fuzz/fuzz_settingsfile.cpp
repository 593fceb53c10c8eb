// Any bytes as the settings file: saving a value that was read changes nothing, and saving a new value changes
// that value alone, which then reads back as it was given (a line break as a blank).
// Input: one byte choosing the key, the value up to the first LF, then the file.

#include "fuzzcheck.h"

#include "store/settingsstore.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <iterator>

namespace {
using Pairs = QList<QPair<QString, QString>>;

struct Key {
    QString section;
    QString key;
};
const Key kKeys[] = {{settings::browsers, "NNPath"},          {settings::browsers, "MSIEPath"},
                     {settings::browsers, "Default Browser"}, {settings::system, "sys_NN_bkmrk"},
                     {settings::system, "sys_MS_bkmrk"},      {settings::system, "sys_tray"},
                     {settings::system, "sys_Import_Load"},   {settings::system, "sys_Duplicates"},
                     {settings::system, "sys_Sort"}};

QMap<QString, Pairs> everyValue(const SettingsStore& store) {
    return {{settings::browsers, store.listSection(settings::browsers)},
            {settings::system, store.listSection(settings::system)}};
}

// The pairs once key holds value: replaced where the key is (in any letter case), appended where it is not.
Pairs withValue(Pairs pairs, const QString& key, const QString& value) {
    for (auto& pair : pairs) {
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0) {
            pair.second = value;
            return pairs;
        }
    }
    pairs.append({key, value});
    return pairs;
}

QString asOneLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    if (size == 0)
        return 0;
    const Key& chosen = kKeys[data[0] % std::size(kKeys)];
    const QByteArray rest = fuzz::bytes(data + 1, size - 1);
    const qsizetype lineEnd = rest.indexOf('\n');
    const QString value = QString::fromUtf8(lineEnd < 0 ? rest : rest.first(lineEnd));
    const QByteArray file = lineEnd < 0 ? QByteArray() : rest.sliced(lineEnd + 1);

    const QString path = folder.filePath(QStringLiteral("Vantorel.ini"));
    QFile ini(path);
    if (!ini.open(QIODevice::WriteOnly) || ini.write(file) != file.size())
        return 0;
    ini.close();
    SettingsStore store(path);
    const QMap<QString, Pairs> before = everyValue(store);

    const Pairs& section = before[chosen.section];
    const bool present = withValue(section, chosen.key, QString()).size() == section.size();
    if (present) {
        store.save(chosen.section, chosen.key, store.read(chosen.section, chosen.key));
        FUZZ_CHECK(everyValue(store) == before);
    }

    store.save(chosen.section, chosen.key, value);
    QMap<QString, Pairs> expected = before;
    expected[chosen.section] = withValue(section, chosen.key, asOneLine(value));
    FUZZ_CHECK(everyValue(store) == expected);
    FUZZ_CHECK(store.read(chosen.section, chosen.key) == asOneLine(value));
    return 0;
}
