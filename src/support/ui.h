#pragma once
// The seam between the program and the person: message boxes, the beep, the busy pointer, modal windows.

#include <QString>

class QDialog;

class Ui {
public:
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Icon { None, Question, Exclamation, Information, Critical };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Ui() = default;

    // Shows a box and returns the button the user chose. The first of Yes/Ok is the default button.
    virtual Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;
    virtual void beep() = 0;
    // The hourglass pointer while busy, the normal pointer otherwise.
    virtual void setBusy(bool busy) = 0;
    // Shows the dialog modally and returns its result once it has closed.
    virtual int showModal(QDialog& dialog) = 0;
};

// Shows the hourglass for one scope, and the normal pointer again however the scope is left.
class BusyPointer {
public:
    explicit BusyPointer(Ui& ui) : m_ui(ui) { m_ui.setBusy(true); }
    ~BusyPointer() { m_ui.setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    Ui& m_ui;
};
