// Any text as a category name: every path the folder makes of it lies in the folder, and a name that the name
// dialog lets through is created, renamed and removed there and nowhere else, whatever the current directory.

#include "fuzzcheck.h"

#include "store/categoryfolder.h"
#include "support/runtimeerror.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {
// The data folder, and an empty current directory where a path that left the folder would land.
struct Sandbox {
    QTemporaryDir data;
    QTemporaryDir startedFrom;
    Sandbox() { QDir::setCurrent(startedFrom.path()); }
};

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void checkLiesIn(const QString& folder, const std::function<QString()>& makePath) {
    try {
        const QString path = makePath();
        FUZZ_CHECK(path.startsWith(folder + u'/'));
        FUZZ_CHECK(QDir::cleanPath(QFileInfo(path).absolutePath()) == folder);
    } catch (const RuntimeError& error) {
        FUZZ_CHECK(error.number() == rterr::BadFileName);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Sandbox sandbox;
    const QString folderPath = sandbox.data.path();
    const CategoryFolder folder(folderPath);
    const QString name = fuzz::text(data, size);
    checkLiesIn(folderPath, [&] { return folder.filePath(name); });
    checkLiesIn(folderPath, [&] { return folder.backupPath(name); });

    try {
        CategoryFolder::checkName(name);
    } catch (const RuntimeError&) {
        return 0;
    }
    const QString renamed = QStringLiteral("renamed");
    try {
        folder.create(name);
        FUZZ_CHECK(folder.names() == QStringList{name});
        folder.rename(name, renamed);
        FUZZ_CHECK(folder.names() == QStringList{renamed});
        folder.remove(renamed);
    } catch (const RuntimeError&) {
        // A name that the file system refuses (too long, for one) changes nothing.
    }
    FUZZ_CHECK(entriesOf(folderPath).isEmpty());
    FUZZ_CHECK(entriesOf(sandbox.startedFrom.path()).isEmpty());
    return 0;
}
