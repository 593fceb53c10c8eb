#pragma once
// The file-dialog seam on Qt's own file dialog.

#include "support/filedialog.h"

class QtFileDialog : public FileDialog {
public:
    QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& startPath) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& startPath) override;

    // "description|pattern" pairs in the form Qt's dialog takes: "description (pattern)", one a line.
    static QString toQtFilter(const QString& filter);
};
