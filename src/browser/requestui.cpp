/*
 * Keeps what one request's boxes said until begin() clears it for the next.
 */
#include "requestui.h"

void RequestUi::begin(bool confirmed) {
    m_confirmed = confirmed;
    m_question.clear();
    m_message.clear();
}

Ui::Answer RequestUi::messageBox(const QString& text, Buttons buttons, Icon icon, const QString&) {
    if (icon == Icon::Question && buttons != Buttons::Ok) {
        m_question = text;
        return m_confirmed ? Answer::Yes : Answer::No;
    }
    // Later boxes are answered but not recorded, so the first failure stays.
    if (m_message.isEmpty())
        m_message = text;
    return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
}
