#pragma once
// The paged help window: one topic of gnHelpTopic at a time, sized for the topic and standing next to the button or
// label that opened it.

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class Ui;
struct HelpTopic;

class frmHelp : public QDialog {
    Q_OBJECT
public:
    // Loads the window for gnHelpTopic on its first page; opener is the button or label it stands next to.
    explicit frmHelp(QWidget* opener);

    // What every help button and help label does: sets gnHelpTopic and shows a fresh help window modally.
    static void showTopic(Ui& ui, int topic, QWidget* opener);

    // Shows page mnPage of gnHelpTopic; a topic or page that does not exist changes nothing.
    void msDispHelp();

private:
    void Form_Load();
    void cmdPrev_Click();
    void cmdNext_Click();
    void placeNextToOpener(const HelpTopic& topic);

    int mnPage = 1;
    QPointer<QWidget> m_opener;
    QLabel* Label1;
    QPushButton* cmdPrev;
    QPushButton* cmdNext;
};
