#pragma once
// The setup dialog: browser programs and the default browser, bookmark locations, duplicate policy, automatic
// import, the tray option and the sort order at start. Filled from the settings each time it opens; OK writes
// them back, Cancel writes nothing.

#include "browser/browserfinder.h"

#include <QDialog>

#include <array>

struct AppContext;
class DirectoryList;
class DriveList;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class frmSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSetup(AppContext& context, QWidget* parent = nullptr);

private:
    void buildControls();
    void Form_Load();
    void loadSettings();
    void saveSettings();
    // Opens the common file dialog and puts the chosen file into box; a cancelled dialog leaves box as it was.
    void pickFile(QLineEdit* box, const QString& title, const QString& filter);
    void pickProgram(QLineEdit* box, const QString& title);
    // True when both browser programs can be run, or were not changed, or the user keeps the one that cannot;
    // otherwise its box has the focus.
    bool programsAreKept();
    bool programIsKept(QLineEdit* box, const QString& loaded, const QString& browser);

    // Handlers, one per control event.
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void cmdPathNN_Click();
    void cmdPathMSIE_Click();
    void cmdConnectBrowsers_Click();
    void cmdNNBook_Click();
    void cmdMSIEBook_Click();
    void cmdSelect_Click();
    void cmdMSIEFile_Click();
    void Drive1_Change();
    void optDupDont_Click(bool selected);
    void optDupAsk_Click(bool selected);
    void optDupAllow_Click(bool selected);
    void chkAutoImport_Click(bool ticked);

    AppContext& m_context;
    BrowserFinder m_browsers;
    // The browser programs as loaded: a program the user has not changed is not questioned again.
    QString m_loadedNN;
    QString m_loadedMSIE;

    QRadioButton* optNN;
    QLineEdit* txtNN;
    QPushButton* cmdPathNN;
    QRadioButton* optMSIE;
    QLineEdit* txtMSIE;
    QPushButton* cmdPathMSIE;
    QPushButton* cmdConnectBrowsers;
    QLineEdit* txtNNBook;
    QPushButton* cmdNNBook;
    QLineEdit* txtMSIEBook;
    QPushButton* cmdMSIEBook;
    QCheckBox* chkTray;
    QCheckBox* chkAutoImport;
    QRadioButton* optDupDont;
    QRadioButton* optDupAsk;
    QRadioButton* optDupAllow;
    std::array<QRadioButton*, 4> optSort;
    QToolButton* cmdHelp;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QFrame* fraMSIE;
    DirectoryList* Dir1;
    DriveList* Drive1;
    QPushButton* cmdSelect;
    QPushButton* cmdMSIEFile;
};
