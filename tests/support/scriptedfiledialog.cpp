/*
 * Records each request before it looks for an answer, so that a dialog nobody expected is still in
 * calls when the test fails.
 */
#include "scriptedfiledialog.h"

#include <QTest>

QString ScriptedFileDialog::openFile(QWidget* /*parent*/, const QString& title, const QString& filter,
                                     const QString& startPath) {
    calls.append({title, filter, startPath});
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected file dialog: ") + title), __FILE__, __LINE__);
        return QString();
    }
    return m_answers.dequeue();
}

QString ScriptedFileDialog::saveFile(QWidget* parent, const QString& title, const QString& filter,
                                     const QString& startPath) {
    // Saves use up the same queue as opens, so answers must be queued in the order the dialogs
    // come up.
    return openFile(parent, title, filter, startPath);
}
