#pragma once
// Makes an empty temporary folder the current directory for one scope, so that a test sees whatever a path that
// left the program directory would have put there.

#include <QDir>
#include <QTemporaryDir>

class EmptyCurrentDirectory {
public:
    EmptyCurrentDirectory() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_folder.path()); }
    ~EmptyCurrentDirectory() { QDir::setCurrent(m_previous); }
    EmptyCurrentDirectory(const EmptyCurrentDirectory&) = delete;
    EmptyCurrentDirectory& operator=(const EmptyCurrentDirectory&) = delete;

    bool stillEmpty() const {
        return QDir(m_folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};
