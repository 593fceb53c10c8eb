#pragma once
// The splash window: the product name on a borderless panel in the middle of the screen for three seconds, with the
// hourglass showing, while start-up waits. It closes only by its own timer.

#include <QDialog>

class Clock;
class LogoPanel;
class QLabel;
class Ui;

class frmLogo : public QDialog {
    Q_OBJECT
public:
    frmLogo(Ui& ui, Clock& clock);

    // Loads the splash, then shows it modally until its timer has unloaded it.
    int exec() override;

    static constexpr int kShowMilliseconds = 3000;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape does not close the splash either.
    void reject() override;

private:
    void Form_Load();
    void Timer1_Timer();
    void Form_Unload();

    Ui& m_ui;
    Clock& m_clock;
    bool m_unloading = false;
    LogoPanel* SSPanel3;
    QLabel* m_loading;
    QLabel* m_mark;
    QLabel* Label1;
};
