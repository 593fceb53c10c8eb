#include "qtfiledialog.h"

#include <QFileDialog>
#include <QFileInfo>

QString QtFileDialog::openFile(QWidget* parent, const QString& title, const QString& filter, const QString& startPath) {
    // A bare file name says nothing of its folder; the dialog then opens at its own default.
    const QFileInfo start(startPath);
    QString directory;
    if (start.isAbsolute())
        directory = start.isDir() ? start.filePath() : start.path();
    if (!QFileInfo(directory).isDir())
        directory.clear();
    return QFileDialog::getOpenFileName(parent, title, directory, toQtFilter(filter));
}

QString QtFileDialog::saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& startPath) {
    // A bare file name opens in the dialog's default folder, as openFile does.
    const QString start = QFileInfo(startPath).isAbsolute() ? startPath : QString();
    return QFileDialog::getSaveFileName(parent, title, start, toQtFilter(filter));
}

QString QtFileDialog::toQtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts[i] + QStringLiteral(" (") + parts[i + 1] + u')');
    return filters.join(QStringLiteral(";;"));
}
