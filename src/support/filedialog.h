#pragma once
// The seam of the common file dialog: asks the user for an existing file to open, or for a file to write.

#include <QString>

class QWidget;

class FileDialog {
public:
    virtual ~FileDialog() = default;
    // filter: a description, "|" and a file-name pattern, more such pairs following after a "|". startPath: a file
    // or folder the dialog opens at when it exists. Returns the chosen file's full path; empty when the user
    // cancelled or the dialog failed.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& startPath) = 0;
    // The same for a file to write: it may not exist yet; the dialog asks before an existing one is replaced.
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& startPath) = 0;
};
