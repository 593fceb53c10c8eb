/*
 * Repeats one kind of disk write in numbered operations and can tell from the files alone how many
 * of them are complete. The content of each operation follows from its number, so the checks
 * rebuild what should be there and compare it whole. prepare() lays down the starting state,
 * runNext() does one operation, and progressOnDisk() returns the count or -1 with a fault text. A
 * new object can therefore carry on where a stopped run left off, as long as writer and checks use
 * the same numbering.
 */
#include "writeworkload.h"

#include "store/itemline.h"
#include "support/runtimeerror.h"
#include "support/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
const QString kRewritten = QStringLiteral("Rewritten");
const QString kAppended = QStringLiteral("Appended");
const QString kSource = QStringLiteral("Source");
const QString kTarget = QStringLiteral("Target");
const QString kSection = QStringLiteral("System");
const QString kCounter = QStringLiteral("counter");
// The batch sizes are part of how progress is read back: 1000 lines count as two block appends of
// 500. A folder written with one size can not be checked with another.
constexpr int kBlock = 500;
constexpr int kMoveBatch = 100;
constexpr int kFixedKeys = 20;

// Fixed, because the checks build the same lines again later and compare them in full.
QString stamp() {
    return QStringLiteral("2026-01-02 03:04:05");
}

// Item n of the appends and moves: a line longer than one write of a few bytes.
QString item(qint64 n) {
    return itemline::newLine(QStringLiteral("Item %1 whose line is longer than sixty bytes").arg(n),
                             QStringLiteral("http://e.example/%1").arg(n), stamp(), stamp());
}

// Items from up to, but not including, from + count; a count of 0 gives an empty list, which
// matches an empty file.
QStringList items(qint64 from, qint64 count) {
    QStringList lines;
    for (qint64 n = from; n < from + count; ++n)
        lines.append(item(n));
    return lines;
}

// Generation g of the rewritten category: its line count varies, so a torn or mixed file cannot pass for one.
QStringList generation(qint64 g) {
    QStringList lines;
    // Runs from 1 to 300 and differs between neighbours: generation 0 has 1 line, 1 has 38, 2 has
    // 75 and 9 has 34. It is never 0, so an empty file is no generation.
    const qint64 count = 1 + (g * 37) % 300;
    for (qint64 i = 0; i < count; ++i)
        lines.append(itemline::newLine(QStringLiteral("Generation %1 item %2").arg(g).arg(i),
                                       QStringLiteral("http://g.example/%1/%2").arg(g).arg(i), stamp(), stamp(),
                                       QStringLiteral("a description")));
    return lines;
}

// The generation a file holds, or -1 when it is no whole generation.
qint64 generationOf(const QStringList& lines) {
    if (lines.isEmpty())
        return -1;
    const QString title = itemline::parse(lines.first())[ColTitle];
    bool ok = false;
    // The second word of the first title names the generation, as 7 in "Generation 7 item 0". It
    // is only a claim until all lines match the generation built from it.
    const qint64 g = title.section(u' ', 1, 1).toLongLong(&ok);
    return ok && lines == generation(g) ? g : -1;
}

// The counter comes last, and settingsProgress() relies on that. The fixed keys do not change
// after prepare(), so a save that loses or damages one of them shows up.
QList<QPair<QString, QString>> settingsAt(qint64 counter) {
    QList<QPair<QString, QString>> pairs;
    for (int k = 0; k < kFixedKeys; ++k)
        pairs.append({QStringLiteral("key%1").arg(k), QStringLiteral("value of key %1 ").arg(k).repeated(12)});
    pairs.append({kCounter, QString::number(counter)});
    return pairs;
}

// A missing category reads as no lines: the append and move checks take that as nothing done, the
// rewrite check as a fault.
QStringList linesOrNone(const CategoryFolder& folder, const QString& name) {
    return folder.exists(name) ? folder.readLines(name) : QStringList();
}
} // namespace

std::optional<WriteWorkload::Path> WriteWorkload::pathNamed(const QString& name) {
    const QStringList names = {"rewrite", "one-line-append", "block-append", "category-move", "settings-save"};
    const qsizetype index = names.indexOf(name);
    if (index < 0)
        return std::nullopt;
    // The position is cast straight to Path, so the names must stand in the order of its values.
    return static_cast<Path>(index);
}

WriteWorkload::WriteWorkload(Path path, const QString& programDirectory, const QString& settingsPath)
    : m_path(path), m_folder(programDirectory), m_settings(settingsPath) {
}

// Leaves a state that progressOnDisk() reads as 0 operations.
void WriteWorkload::prepare() {
    switch (m_path) {
    case Path::Rewrite:
        // Two generations, so that a backup is there from the start.
        m_folder.rewrite(kRewritten, generation(0));
        m_folder.rewrite(kRewritten, generation(1));
        break;
    case Path::OneLineAppend:
    case Path::BlockAppend:
        m_folder.create(kAppended);
        break;
    case Path::CategoryMove:
        m_folder.create(kSource);
        m_folder.create(kTarget);
        break;
    case Path::SettingsSave:
        for (const auto& [key, value] : settingsAt(0))
            m_settings.save(kSection, key, value);
        break;
    }
}

// Does the next operation and returns how many are now complete. A negative m_next means that the
// count is not known yet and is read from the disk first; if the files are at fault it stays
// negative and nothing is written.
qint64 WriteWorkload::runNext() {
    if (m_next < 0) {
        QString fault;
        m_next = progressOnDisk(fault);
        if (m_next < 0)
            throw RuntimeError(rterr::PathFileAccessError, fault);
    }
    switch (m_path) {
    case Path::Rewrite:
        // prepare() wrote generations 0 and 1, so operation 0 writes generation 2, which
        // rewriteProgress() reads as one done.
        m_folder.rewrite(kRewritten, generation(m_next + 2));
        break;
    case Path::OneLineAppend:
        m_folder.appendLines(kAppended, items(m_next, 1));
        break;
    case Path::BlockAppend:
        m_folder.appendLines(kAppended, items(m_next * kBlock, kBlock));
        break;
    // m_next counts from 0: at 4 it appends items 200 to 299 to the source, and at 5 it moves
    // them.
    case Path::CategoryMove:
        // Odd operations fill the source with a new batch, even ones move it into the target.
        if (m_next % 2 == 0)
            m_folder.appendLines(kSource, items(m_next / 2 * kMoveBatch, kMoveBatch));
        else
            m_folder.moveLines(kSource, kTarget);
        break;
    case Path::SettingsSave:
        m_settings.save(kSection, kCounter, QString::number(m_next + 1));
        break;
    }
    // Reached only when the write did not throw, so a failed operation is not counted.
    return ++m_next;
}

qint64 WriteWorkload::progressOnDisk(QString& fault) const {
    // Also clears any old text in fault; the checks below depend on that, since they take an empty
    // fault as success.
    fault = strayFiles();
    if (!fault.isEmpty())
        return -1;
    switch (m_path) {
    case Path::Rewrite:
        return rewriteProgress(fault);
    case Path::OneLineAppend:
    case Path::BlockAppend:
        return appendProgress(fault);
    case Path::CategoryMove:
        return moveProgress(fault);
    case Path::SettingsSave:
        return settingsProgress(fault);
    }
    return -1;
}

qint64 WriteWorkload::rewriteProgress(QString& fault) const {
    const qint64 current = generationOf(linesOrNone(m_folder, kRewritten));
    QFile backupFile(m_folder.backupPath(kRewritten));
    // A backup that is missing or unreadable counts as -1, like a torn one.
    const qint64 backup =
        backupFile.open(QIODevice::ReadOnly) ? generationOf(textfile::decodeLines(backupFile.readAll())) : -1;
    // This test must come first: if both files were broken, both values would be -1 and the backup
    // would seem to match. With the file at generation 5, a backup of 4 or 5 passes and the
    // progress is 4.
    if (current < 1)
        fault = QStringLiteral("the category file is no whole generation");
    else if (backup != current && backup != current - 1)
        fault = QStringLiteral("the backup holds no whole generation before %1").arg(current);
    return fault.isEmpty() ? current - 1 : -1;
}

qint64 WriteWorkload::appendProgress(QString& fault) const {
    const QStringList lines = linesOrNone(m_folder, kAppended);
    const int perOperation = m_path == Path::BlockAppend ? kBlock : 1;
    // The expected items are built from the number of lines found, so a gap, a repeat, a swap or a
    // cut line fails here. The next test finds a block written in part: 1200 lines are two blocks
    // and 200 lines over.
    if (lines != items(0, lines.size()))
        fault = QStringLiteral("the %1 lines are no run of whole items from the first").arg(lines.size());
    else if (lines.size() % perOperation != 0)
        fault = QStringLiteral("%1 lines hold part of an append").arg(lines.size());
    return fault.isEmpty() ? lines.size() / perOperation : -1;
}

qint64 WriteWorkload::moveProgress(QString& fault) const {
    const QStringList target = linesOrNone(m_folder, kTarget);
    const QStringList source = linesOrNone(m_folder, kSource);
    // The target must hold whole batches from item 0 on, and the source either nothing or exactly
    // the next batch. A batch present in both files is a fault, because the source would then
    // repeat the target's last items.
    if (target != items(0, target.size()) || target.size() % kMoveBatch != 0)
        fault = QStringLiteral("the target's %1 lines are no run of whole batches").arg(target.size());
    else if (!source.isEmpty() && source != items(target.size(), kMoveBatch))
        fault = QStringLiteral("the source's %1 lines are not the batch after the target's").arg(source.size());
    // Each batch takes two operations, and a filled source is half of the next pair: 200 lines in
    // the target and 100 in the source give 2 * 2 + 1 = 5.
    return fault.isEmpty() ? target.size() / kMoveBatch * 2 + (source.isEmpty() ? 0 : 1) : -1;
}

qint64 WriteWorkload::settingsProgress(QString& fault) const {
    const QList<QPair<QString, QString>> pairs = m_settings.listSection(kSection);
    // An empty section gives -1 and a value that is no number gives 0; neither can match the list
    // built from it, so both end as a fault.
    const qint64 counter = pairs.isEmpty() ? -1 : pairs.last().second.toLongLong();
    // Compares keys, values and order at once, so an extra or doubled key is found too.
    if (pairs != settingsAt(counter))
        fault = QStringLiteral("the settings lost or changed a value");
    return fault.isEmpty() ? counter : -1;
}

// Names files that the chosen path should not leave behind, such as a temporary file of a write
// that was cut short. An expected file that is absent is no matter here; the progress checks deal
// with that.
QString WriteWorkload::strayFiles() const {
    QSet<QString> expected;
    switch (m_path) {
    case Path::Rewrite:
        expected = {kRewritten + ".vtl", kRewritten + ".bmk"};
        break;
    case Path::OneLineAppend:
    case Path::BlockAppend:
        expected = {kAppended + ".vtl"};
        break;
    case Path::CategoryMove:
        // With the record of the items moved out of the source (see RemovalRecord).
        expected = {kSource + ".vtl", kTarget + ".vtl", kSource + ".removed", kTarget + ".removed"};
        break;
    case Path::SettingsSave:
        // Nothing is expected in the program directory, as this path writes only the settings
        // file.
        break;
    }
    QStringList strays;
    const QDir programDirectory(m_folder.directory());
    for (const QString& file : programDirectory.entryList(QDir::Files | QDir::Hidden))
        if (!expected.contains(file))
            strays.append(file);
    // The settings file must be alone in its folder, whichever path runs. It therefore needs a
    // folder apart from the program directory, or it would itself count as a stray there.
    const QFileInfo settings(m_settings.path());
    for (const QString& file : settings.dir().entryList(QDir::Files | QDir::Hidden))
        if (file != settings.fileName())
            strays.append(file);
    return strays.isEmpty() ? QString() : QStringLiteral("stray files: ") + strays.join(QStringLiteral(", "));
}
