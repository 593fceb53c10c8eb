#pragma once
// The Ui double: records every box and beep in order, answers boxes from a queue, runs modal windows through
// scripted steps, and fails the running test on a box or modal window that nobody expected.

#include "support/ui.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

class ScriptedUi : public Ui {
public:
    struct Box {
        QString text;
        Buttons buttons;
        Icon icon;
        QString title;
    };

    // The answer to the next box that is shown.
    void answer(Answer answer) { m_answers.enqueue(answer); }
    // The step that works the next modal window's controls; the window is closed (rejected) after it if still open.
    void onModal(std::function<void(QDialog&)> step) { m_modalSteps.enqueue(std::move(step)); }

    Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    void beep() override;
    void setBusy(bool busy) override { m_busy = busy; }
    int showModal(QDialog& dialog) override;

    // What the status line shows, asked as each box comes up; its answers are kept in statusAtBoxes.
    std::function<QString()> statusLine;
    QStringList statusAtBoxes;

    // Everything shown, in order: "beep" or "box: " followed by the box text.
    QStringList events;
    QList<Box> boxes;
    bool busy() const { return m_busy; }
    // True when every queued answer and modal step has been used.
    bool done() const { return m_answers.isEmpty() && m_modalSteps.isEmpty(); }
    QStringList boxTexts() const;

private:
    QQueue<Answer> m_answers;
    QQueue<std::function<void(QDialog&)>> m_modalSteps;
    bool m_busy = false;
};
