#pragma once
// The category name dialog: asks for the name of a new category, or a new name for an existing one.

#include <QDialog>

class CategoryStore;
class ErrorLog;
class QLineEdit;
class QPushButton;

class frmCategory : public QDialog {
    Q_OBJECT
public:
    // The caption decides the command: "New Category" creates, any other caption renames currentName.
    frmCategory(CategoryStore& store, ErrorLog& log, const QString& caption, const QString& currentName,
                QWidget* parent = nullptr);

    // The name the category now has after OK, empty when nothing changed.
    QString changedName() const { return m_changedName; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdOK_click();
    void cmdCancel_click();

    CategoryStore& m_store;
    ErrorLog& m_log;
    QString m_currentName;
    QString m_changedName;
    QLineEdit* txtCategory;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

inline const QString kNewCategoryCaption = QStringLiteral("New Category");
inline const QString kRenameCategoryCaption = QStringLiteral("Rename Category");
