/*
 * Shows one open directory as an indented list and moves it when a line is activated. setPath()
 * checks the path, stores it and has fill() rebuild every line. Each line keeps its full folder
 * path in Qt::UserRole, because its text is only an indented name.
 */
#include "directorylist.h"

#include "support/runtimeerror.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace {
constexpr int kIndentBlanks = 3;
}

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this, &DirectoryList::entryActivated);
}

void DirectoryList::setPath(const QString& path) {
    const QFileInfo info(path);
    // The check comes before m_path changes, so a refused path leaves both directory and lines
    // untouched.
    if (path.isEmpty() || info.isRelative() || !info.isDir())
        throw RuntimeError(rterr::PathNotFound);
    m_path = QDir::cleanPath(info.absoluteFilePath());
    fill();
}

QString DirectoryList::entryPath(int row) const {
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(Qt::UserRole).toString() : QString();
}

// For /usr/share the chain is /, /usr, /usr/share at depths 0 to 2, and the subfolders follow at
// depth 3, indented by nine blanks.
void DirectoryList::fill() {
    clear();
    QStringList chain;
    QDir up(m_path);
    do
        chain.prepend(up.absolutePath());
    while (up.cdUp());

    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto addEntry = [this](const QIcon& icon, const QString& folder, int depth) {
        const QFileInfo info(folder);
        const QString name = info.isRoot() ? QDir::toNativeSeparators(folder) : info.fileName();
        auto* entry = new QListWidgetItem(icon, QString(depth * kIndentBlanks, u' ') + name, this);
        entry->setData(Qt::UserRole, folder);
    };
    for (int depth = 0; depth < chain.size(); ++depth)
        addEntry(open, chain[depth], depth);
    // Runs before the subfolders are added, so the last line is still the open directory.
    setCurrentRow(count() - 1);
    const QDir here(m_path);
    const QStringList folders = here.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& folder : folders)
        addEntry(closed, here.filePath(folder), static_cast<int>(chain.size()));
}

void DirectoryList::entryActivated(QListWidgetItem* item) {
    try {
        // The path is copied out first: fill() clears the list and deletes item, so nothing may
        // use it afterwards.
        setPath(item->data(Qt::UserRole).toString());
    } catch (const RuntimeError&) {
        // The folder went away since the list was filled: show what is there now.
        fill();
    }
}
