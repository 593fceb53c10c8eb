/*
 * Asks for a category name and carries out the command itself, so that a refused name can be
 * corrected in the open dialog. OK checks the name, then has the store create or rename the
 * category, and only then records the name and closes. An error at any of these steps is logged
 * with a message and leaves the dialog as it was. The window's caption picks between creating and
 * renaming, both when the box is filled and when OK is clicked.
 */
#include "frmcategory.h"

#include "store/categorystore.h"
#include "support/errorlog.h"
#include "support/runtimeerror.h"
#include "support/twips.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kLocation = QStringLiteral("frmCategory.cmdOK_click");

// A button that Enter and Escape leave alone: the dialog closes only through a click.
QPushButton* plainButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    // A push button in a dialog is an auto-default button unless told otherwise, and Enter would
    // then click it.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}
} // namespace

frmCategory::frmCategory(CategoryStore& store, ErrorLog& log, const QString& caption, const QString& currentName,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_store(store), m_log(log),
      m_currentName(currentName), txtCategory(new QLineEdit(this)), cmdOK(plainButton(QStringLiteral("OK"), this)),
      cmdCancel(plainButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("frmCategory"));
    setWindowTitle(caption);
    setFixedSize(twips::size(3015, 675));
    twips::useDesignFont(this);
    twips::place(txtCategory, QStringLiteral("txtCategory"), twips::rect(60, 60, 2895, 285));
    twips::place(cmdOK, QStringLiteral("cmdOK"), twips::rect(1440, 420, 735, 255));
    twips::place(cmdCancel, QStringLiteral("cmdCancel"), twips::rect(2220, 420, 735, 255));
    // A new category starts with an empty box, even if a current name was passed.
    if (caption != kNewCategoryCaption)
        txtCategory->setText(currentName);
    connect(cmdOK, &QPushButton::clicked, this, &frmCategory::cmdOK_click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCategory::cmdCancel_click);
}

void frmCategory::cmdOK_click() {
    const QString name = txtCategory->text();
    // Only the program's own test of the name earns its own explanation; the file system's refusals keep theirs.
    bool nameChecked = false;
    try {
        CategoryFolder::checkName(name);
        // From here on, a BadFileName comes from the store and keeps its own description; one
        // raised by checkName above finds the flag still false and gets the explanation of the
        // naming rules.
        nameChecked = true;
        if (windowTitle() != kNewCategoryCaption)
            m_store.rename(m_currentName, name);
        else
            m_store.create(name);
        // Reached only when the store did not throw, so changedName() stays empty after a failure
        // or Cancel.
        m_changedName = name;
        accept();
    } catch (const RuntimeError& error) {
        QString message = error.description();
        if (error.number() == rterr::FileAlreadyExists)
            message = QStringLiteral("The category ") + name + QStringLiteral(" already exists.");
        else if (error.number() == rterr::BadFileName && !nameChecked)
            message = QStringLiteral("A category name can not be empty, \".\" or \"..\", begin with \":\", nor hold "
                                     "\"/\", \"\\\" or control characters.");
        m_log.gsLogError(error.number(), message, kLocation, true);
    }
}

void frmCategory::cmdCancel_click() {
    reject();
}

void frmCategory::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape would close a dialog by themselves; this one closes only through its buttons.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the event keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
