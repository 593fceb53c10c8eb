#pragma once
// The work of the crash-safety test: one of the program's real write paths, run operation after operation by the
// driver program, and the judgement of what the files hold after a kill at any moment of it.

#include "store/categoryfolder.h"
#include "store/settingsstore.h"

#include <QString>
#include <QStringList>

#include <optional>

class WriteWorkload {
public:
    enum class Path { Rewrite, OneLineAppend, BlockAppend, CategoryMove, SettingsSave };
    static std::optional<Path> pathNamed(const QString& name);

    WriteWorkload(Path path, const QString& programDirectory, const QString& settingsPath);

    // The files before the first operation (progress 0).
    void prepare();
    // Runs the next operation, taking up from what the files hold; answers the progress after it.
    qint64 runNext();
    // The number of whole operations the files hold, or -1 with fault set when they hold something that no run of
    // whole operations makes: a torn or missing line, an item twice, a torn backup, a file that should not be there.
    qint64 progressOnDisk(QString& fault) const;

private:
    qint64 rewriteProgress(QString& fault) const;
    qint64 appendProgress(QString& fault) const;
    qint64 moveProgress(QString& fault) const;
    qint64 settingsProgress(QString& fault) const;
    // The files the folders may hold once a start has recovered them; anything else is a stray.
    QString strayFiles() const;

    Path m_path;
    CategoryFolder m_folder;
    mutable SettingsStore m_settings;
    // What the files hold, read once and then kept up with by runNext.
    qint64 m_next = -1;
};
