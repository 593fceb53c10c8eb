/*
 * Shows message boxes and modal dialogs through Qt and takes the hourglass away while they wait
 * for the user. The busy flag mirrors the one override cursor this class keeps on Qt's stack, so
 * both kinds of window can lift it and put it back through setBusy.
 */
#include "qtui.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace {
QMessageBox::Icon toQt(Ui::Icon icon) {
    switch (icon) {
    case Ui::Icon::Question:
        return QMessageBox::Question;
    case Ui::Icon::Exclamation:
        return QMessageBox::Warning;
    case Ui::Icon::Information:
        return QMessageBox::Information;
    case Ui::Icon::Critical:
        return QMessageBox::Critical;
    case Ui::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

Ui::Answer QtUi::messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) {
    QMessageBox box(toQt(icon), title, text);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    // A box opened while the hourglass shows still needs the normal pointer.
    const bool busy = m_busy;
    if (busy)
        setBusy(false);
    const int chosen = box.exec();
    if (busy)
        setBusy(true);
    switch (chosen) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        // Cancel has no case above and arrives here, where a YesNoCancel box turns it into
        // Answer::Cancel. For the other button sets, the result is an answer the box really
        // offered: Ok or No.
        return buttons == Buttons::Ok ? Answer::Ok : (buttons == Buttons::YesNo ? Answer::No : Answer::Cancel);
    }
}

void QtUi::beep() {
    QApplication::beep();
}

void QtUi::setBusy(bool busy) {
    // Qt stacks override cursors, so a second push would need a second restore. With this test
    // calls don't nest: after setBusy(true) twice, one setBusy(false) brings the normal pointer
    // back.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

int QtUi::showModal(QDialog& dialog) {
    const bool busy = m_busy;
    // The local copy is needed because setBusy(false) clears m_busy; it alone remembers that the
    // hourglass is due again after exec returns.
    if (busy)
        setBusy(false);
    const int result = dialog.exec();
    if (busy)
        setBusy(true);
    return result;
}
