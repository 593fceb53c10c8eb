#pragma once
// The item properties dialog: types a new item (gnPropMode 1, stays open for the next one) or edits the title,
// URL and description of the grid's current row (gnPropMode 2).

#include <QDialog>

class frmItemsList;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class frmProperties : public QDialog {
    Q_OBJECT
public:
    explicit frmProperties(frmItemsList& itemsList, QWidget* parent = nullptr);

    // The description as it is stored: "!" becomes ".", "," a blank, CR and LF each a blank.
    static QString cleanDescription(const QString& text);

    // Escape and the window's close button act as a click of cmdCancel, so unsaved changes are asked about.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void cmdOK_click();
    void cmdCancel_click();
    void cmdHelp_Click();
    void saveNewItem();
    void saveCurrentRow();
    void clearChangeFlags();
    QString descriptionText() const;

    frmItemsList& m_itemsList;
    bool mbTitleChanged = false;
    bool mbURLChanged = false;
    bool mbDescChanged = false;
    QLineEdit* txtTitle;
    QLineEdit* txtURL;
    QPlainTextEdit* txtDesc;
    QToolButton* cmdHelp;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
