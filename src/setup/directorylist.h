#pragma once
// A directory list: the open directory with the chain of folders above it, and the folders within it, one a line,
// indented by depth. Activating a line (a double-click or Enter) opens that folder.

#include <QListWidget>

class DirectoryList : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryList(QWidget* parent = nullptr);

    // The directory the list has open.
    QString path() const { return m_path; }
    // Opens an existing directory given by its absolute path; raises RuntimeError 76 (path not found) otherwise,
    // and keeps the directory it had open.
    void setPath(const QString& path);
    // The full path of a line.
    QString entryPath(int row) const;

private:
    void fill();
    void entryActivated(QListWidgetItem* item);

    QString m_path;
};
