#include "frmproperties.h"

#include "appicon.h"
#include "frmitemslist.h"
#include "itemgrid.h"
#include "support/twips.h"

#include "help/frmhelp.h"
#include "store/itemline.h"
#include "support/clock.h"
#include "support/errorlog.h"
#include "support/globals.h"
#include "support/product.h"
#include "support/runtimeerror.h"
#include "support/ui.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <limits>

namespace {
constexpr int kHelpTopic = 2000;

QLabel* label1(int index, const QString& caption, const QRect& place, QWidget* parent) {
    auto* label = twips::place(new QLabel(caption, parent), QStringLiteral("Label1"), place);
    label->setProperty("index", index);
    return label;
}

bool isSortOption(const QRadioButton* option, const char* name) {
    return option && option->objectName() == QLatin1String(name);
}

// Characters that a key press may not type into a box: they would break the item line or be changed on saving.
bool typesAnyOf(const QEvent* event, QStringView refused) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const QString text = static_cast<const QKeyEvent*>(event)->text();
    for (const QChar c : text)
        if (refused.contains(c))
            return true;
    return false;
}

} // namespace

frmProperties::frmProperties(frmItemsList& itemsList, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_itemsList(itemsList),
      txtTitle(twips::place(new QLineEdit(this), QStringLiteral("txtTitle"), twips::rect(840, 210, 5535, 285))),
      txtURL(twips::place(new QLineEdit(this), QStringLiteral("txtURL"), twips::rect(840, 600, 5535, 285))),
      txtDesc(twips::place(new QPlainTextEdit(this), QStringLiteral("txtDesc"), twips::rect(120, 1080, 6255, 1095))),
      cmdHelp(twips::place(new QToolButton(this), QStringLiteral("cmdHelp"), twips::rect(120, 2280, 375, 375))),
      cmdOK(twips::place(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("cmdOK"),
                         twips::rect(4080, 2280, 1095, 350))),
      cmdCancel(twips::place(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdCancel"),
                             twips::rect(5280, 2280, 1095, 350))) {
    setObjectName(QStringLiteral("frmProperties"));
    twips::useDesignFont(this);
    setWindowTitle(QStringLiteral("Item Properties"));
    label1(0, QStringLiteral("Title:"), twips::rect(120, 210, 615, 285), this);
    label1(1, QStringLiteral("URL:"), twips::rect(120, 600, 615, 285), this);

    // A line edit cuts its text at 32,767 characters unless told otherwise; an item's title and URL may be longer
    // (a data: address), and saving must not cut them.
    for (QLineEdit* box : {txtTitle, txtURL})
        box->setMaxLength(std::numeric_limits<int>::max());
    // Tab moves on from the description as from the other boxes, so the tab order holds throughout.
    txtDesc->setTabChangesFocus(true);
    cmdHelp->setIcon(appicon::helpPicture());
    cmdHelp->setIconSize(twips::size(375, 375) - QSize(8, 8));
    cmdHelp->setToolTip(QStringLiteral("Help"));
    // Enter in a one-line box saves; the description box takes Enter as a line break before the dialog sees it.
    cmdOK->setDefault(true);

    setTabOrder(txtTitle, txtURL);
    setTabOrder(txtURL, txtDesc);
    setTabOrder(txtDesc, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdHelp);

    txtTitle->installEventFilter(this);
    txtURL->installEventFilter(this);
    txtDesc->installEventFilter(this);
    connect(txtTitle, &QLineEdit::textChanged, this, [this] { mbTitleChanged = true; });
    connect(txtURL, &QLineEdit::textChanged, this, [this] { mbURLChanged = true; });
    connect(txtDesc, &QPlainTextEdit::textChanged, this, [this] { mbDescChanged = true; });
    connect(cmdOK, &QPushButton::clicked, this, &frmProperties::cmdOK_click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmProperties::cmdCancel_click);
    connect(cmdHelp, &QToolButton::clicked, this, &frmProperties::cmdHelp_Click);

    Form_Load();
}

QString frmProperties::cleanDescription(const QString& text) {
    return itemline::storableDescription(text);
}

QString frmProperties::descriptionText() const {
    // The box keeps a line break as one "\n"; it is stored as the CR LF that the user typed.
    return txtDesc->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void frmProperties::reject() {
    cmdCancel_click();
}

bool frmProperties::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtDesc && typesAnyOf(event, u",!"))
        return true;
    if (watched == txtTitle && typesAnyOf(event, u"!"))
        return true;
    if (watched == txtURL && typesAnyOf(event, u"!")) {
        // Typed as it is pasted: "%21" names the same address ("#!/path") and keeps the item line intact.
        txtURL->insert(itemline::storableURL(static_cast<const QKeyEvent*>(event)->text()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmProperties::Form_Load() {
    try {
        setFixedSize(twips::size(6615, 3135));
        twips::centreOnScreen(this);
        if (gnPropMode == 2) {
            setWindowTitle(QStringLiteral("Editing Item"));
            const ItemGrid* grid = m_itemsList.grid();
            const int row = grid->currentRow();
            if (row < 0)
                throw RuntimeError(rterr::SubscriptOutOfRange);
            txtTitle->setText(grid->cell(ColTitle, row));
            txtURL->setText(grid->cell(ColURL, row));
            txtDesc->setPlainText(grid->cell(ColDescription, row));
        } else {
            setWindowTitle(QStringLiteral("New Item"));
        }
    } catch (const RuntimeError& error) {
        m_itemsList.context().log.gsLogError(error.number(), error.description(),
                                             QStringLiteral("frmProperties.Form_Load"), true);
    }
    clearChangeFlags();
}

void frmProperties::clearChangeFlags() {
    mbTitleChanged = false;
    mbURLChanged = false;
    mbDescChanged = false;
}

void frmProperties::cmdOK_click() {
    if (txtTitle->text().isEmpty() || txtURL->text().isEmpty()) {
        m_itemsList.context().log.gsLogError(0, QStringLiteral("Both a title and a URL must be entered."),
                                             QStringLiteral("frmProperties.cmdOK_click"), true);
        txtTitle->setFocus();
        return;
    }
    if (gnPropMode == 2)
        saveCurrentRow();
    else
        saveNewItem();
}

void frmProperties::saveNewItem() {
    AppContext& context = m_itemsList.context();
    BusyPointer busy(context.ui);
    QString title = itemline::storableTitle(txtTitle->text());
    QString url = itemline::storableURL(txtURL->text());
    const QString description = cleanDescription(descriptionText());
    if (m_itemsList.intake().add(title, url, QVariantList{description}) != -1)
        return;
    m_itemsList.reloadOpenCategory();
    txtTitle->setFocus();
    txtTitle->clear();
    txtURL->clear();
    txtDesc->clear();
    clearChangeFlags();
}

void frmProperties::saveCurrentRow() {
    ItemGrid* grid = m_itemsList.grid();
    const int row = grid->currentRow();
    // The menu opens the dialog only over a row; should it be gone, there is nothing left to edit.
    if (row < 0) {
        QDialog::accept();
        return;
    }
    const QString oldLine = itemline::format(grid->row(row));
    grid->setCell(ColTitle, row, itemline::storableTitle(txtTitle->text()));
    grid->setCell(ColURL, row, itemline::storableURL(txtURL->text()));
    AppContext& context = m_itemsList.context();
    BusyPointer busy(context.ui);
    grid->setCell(ColDescription, row, cleanDescription(descriptionText()));
    // A title or URL edit counts as a modification only while the list is sorted by that field; a description
    // edit always does.
    const QRadioButton* sortOption = m_itemsList.currentSortOption();
    if ((mbTitleChanged && isSortOption(sortOption, "optTitle")) ||
        (mbURLChanged && isSortOption(sortOption, "optURL")) || mbDescChanged)
        grid->setCell(ColDateModified, row, itemline::dateStamp(context.clock.now()));
    // The item is found in the file by its line as it was: another program may have changed the file meanwhile.
    m_itemsList.gsWriteGrid(oldLine, itemline::format(grid->row(row)));
    m_itemsList.reloadOpenCategory();
    QDialog::accept();
}

void frmProperties::cmdCancel_click() {
    if (mbTitleChanged || mbURLChanged || mbDescChanged) {
        Ui& ui = m_itemsList.context().ui;
        ui.beep();
        const Ui::Answer answer = ui.messageBox(QStringLiteral("Item not saved.  Do you wish to save this item?"),
                                                Ui::Buttons::YesNoCancel, Ui::Icon::Question, product::title);
        if (answer == Ui::Answer::Cancel)
            return;
        if (answer == Ui::Answer::Yes)
            cmdOK_click();
    }
    // Saving an edited row has closed the dialog already; its result stays.
    if (isVisible())
        QDialog::reject();
}

void frmProperties::cmdHelp_Click() {
    frmHelp::showTopic(m_itemsList.context().ui, kHelpTopic, cmdHelp);
}
