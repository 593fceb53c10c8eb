#pragma once
// The file-dialog double: records every dialog asked for (open or save) and answers from one queue (an empty answer is a
// cancelled dialog); a dialog that nobody expected fails the running test.

#include "support/filedialog.h"

#include <QList>
#include <QQueue>

class ScriptedFileDialog : public FileDialog {
public:
    struct Call {
        QString title;
        QString filter;
        QString startPath;
    };

    void answer(const QString& path) { m_answers.enqueue(path); }
    QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& startPath) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& startPath) override;

    QList<Call> calls;

private:
    QQueue<QString> m_answers;
};
