#pragma once
// The Ui of a request from the browser's popup, which shows nothing itself: it records the boxes the store and the
// intake would show (the duplicate question, an error), so that their own words go back to the popup, and answers
// the duplicate question as the popup's user already did.

#include "support/ui.h"

#include <QString>

class RequestUi : public Ui {
public:
    // Starts a request: nothing recorded, and the question answered Yes when confirmed, else No.
    void begin(bool confirmed);

    Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    void beep() override {}
    void setBusy(bool) override {}
    // No request opens a window of its own.
    int showModal(QDialog&) override { return 0; }

    // The duplicate question asked during the request, if any.
    QString question() const { return m_question; }
    // The first other box's text (a failure) during the request, if any.
    QString message() const { return m_message; }

private:
    bool m_confirmed = false;
    QString m_question;
    QString m_message;
};
