/*
 * Takes the user's place: a box uses up the next queued answer and a modal window the next queued
 * step, so a test queues both before the code under test asks.
 */
#include "scriptedui.h"

#include <QDialog>
#include <QTest>

Ui::Answer ScriptedUi::messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) {
    events.append(QStringLiteral("box: ") + text);
    boxes.append({text, buttons, icon, title});
    if (statusLine)
        statusAtBoxes.append(statusLine());
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + text), __FILE__, __LINE__);
        // qFail() notes the failure and returns, so the caller still needs an answer: the one that
        // declines, where the buttons offer one.
        return buttons == Buttons::Ok ? Answer::Ok : (buttons == Buttons::YesNo ? Answer::No : Answer::Cancel);
    }
    return m_answers.dequeue();
}

void ScriptedUi::beep() {
    events.append(QStringLiteral("beep"));
}

int ScriptedUi::showModal(QDialog& dialog) {
    if (m_modalSteps.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected modal window: ") + dialog.objectName()), __FILE__, __LINE__);
        return QDialog::Rejected;
    }
    auto step = m_modalSteps.dequeue();
    // A dialog shown before may still hold Accepted; show(), unlike exec(), does not reset it.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    step(dialog);
    // A step that accepted the dialog has hidden it already, and its result stands.
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

QStringList ScriptedUi::boxTexts() const {
    QStringList texts;
    for (const Box& box : boxes)
        texts.append(box.text);
    return texts;
}
