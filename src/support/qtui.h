#pragma once
// The Ui seam on Qt's own message boxes, beep and override cursor.

#include "support/ui.h"

class QtUi : public Ui {
public:
    Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    void beep() override;
    void setBusy(bool busy) override;
    int showModal(QDialog& dialog) override;

private:
    bool m_busy = false;
};
