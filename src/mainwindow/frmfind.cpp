#include "frmfind.h"

#include "store/itemsearch.h"
#include "support/errorlog.h"
#include "support/runtimeerror.h"
#include "support/twips.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kLocation = QStringLiteral("frmFind.txtFind_Change");
// How often the list looks for changes to the category files while it is shown.
constexpr int kFollowMilliseconds = 1000;
} // namespace

// The hits behind the list, one row an item: title, URL, category. Reset whole on each search so the view
// repaints once.
class FoundItemsModel : public QAbstractTableModel {
public:
    FoundItemsModel(const ItemSearch& search, QObject* parent) : QAbstractTableModel(parent), m_search(search) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(hits.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const ItemSearch::Hit& hit = hits.at(index.row());
        switch (index.column()) {
        case 0:
            return m_search.row(hit)[ColTitle];
        case 1:
            return m_search.row(hit)[ColURL];
        default:
            return m_search.category(hit);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const QString captions[] = {QStringLiteral("Title"), QStringLiteral("URL"), QStringLiteral("Category")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
            return captions[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void reset(QList<ItemSearch::Hit> newHits) {
        beginResetModel();
        hits = std::move(newHits);
        endResetModel();
    }

    QList<ItemSearch::Hit> hits;

private:
    const ItemSearch& m_search;
};

frmFind::frmFind(ItemSearch& search, ErrorLog& log, QWidget* parent)
    : QWidget(parent, Qt::Window), m_search(search), m_log(log), txtFind(new QLineEdit(this)),
      lstFound(new QTableView(this)), lblFound(new QLabel(this)), m_model(new FoundItemsModel(search, this)) {
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find in All Categories"));
    twips::useDesignFont(this);
    resize(640, 400);

    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setPlaceholderText(QStringLiteral("Words in the title, URL or description"));
    txtFind->installEventFilter(this);
    connect(txtFind, &QLineEdit::textChanged, this, &frmFind::txtFind_Change);

    lstFound->setObjectName(QStringLiteral("lstFound"));
    // A table, not a tree: it lays out tens of thousands of rows at once without visiting each.
    lstFound->setModel(m_model);
    lstFound->setShowGrid(false);
    lstFound->setWordWrap(false);
    lstFound->verticalHeader()->hide();
    lstFound->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lstFound->verticalHeader()->setDefaultSectionSize(lstFound->fontMetrics().height() + 4);
    lstFound->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstFound->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstFound->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFound->setTabKeyNavigation(false);
    lstFound->horizontalHeader()->setStretchLastSection(true);
    lstFound->setColumnWidth(0, 250);
    lstFound->setColumnWidth(1, 250);
    lstFound->installEventFilter(this);
    connect(lstFound, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        lstFound->setCurrentIndex(index);
        lstFound_DblClick();
    });

    lblFound->setObjectName(QStringLiteral("lblFound"));
    lblFound->setText(QStringLiteral("Enter opens the item in its category, Ctrl+Enter in the default browser."));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtFind);
    layout->addWidget(lstFound);
    layout->addWidget(lblFound);

    m_follow.setInterval(kFollowMilliseconds);
    connect(&m_follow, &QTimer::timeout, this, &frmFind::follow_Timer);
}

frmFind::~frmFind() = default;

bool frmFind::findAgain() {
    try {
        QList<ItemSearch::Hit> hits = m_search.find(txtFind->text());
        // The same answer (a blank typed after a word) leaves the list and its current row as they are.
        if (hits.constData() == m_model->hits.constData() && hits.size() == m_model->hits.size())
            return true;
        m_model->reset(std::move(hits));
    } catch (const RuntimeError& error) {
        m_model->reset({});
        m_log.gsLogError(error.number(), error.description(), kLocation, true);
        return false;
    }
    if (m_model->rowCount() > 0)
        lstFound->setCurrentIndex(m_model->index(0, 0));
    const int count = m_model->rowCount();
    if (!txtFind->text().trimmed().isEmpty())
        lblFound->setText(count == 1 ? QStringLiteral("1 item found.") : QStringLiteral("%1 items found.").arg(count));
    return true;
}

void frmFind::txtFind_Change() {
    if (findAgain() && isVisible())
        m_follow.start();
}

void frmFind::follow_Timer() {
    try {
        if (!m_search.changed())
            return;
    } catch (const RuntimeError&) {
        // Reported by the search that follows.
    }
    // A failure is reported once, not every second: following starts again with the next key.
    if (!findAgain())
        m_follow.stop();
}

bool frmFind::chosenRow(ItemRow& row, QString& category) const {
    if (m_model->rowCount() == 0)
        return false;
    const QModelIndex current = lstFound->currentIndex();
    const ItemSearch::Hit& hit = m_model->hits.at(current.isValid() ? current.row() : 0);
    row = m_search.row(hit);
    category = m_search.category(hit);
    return true;
}

void frmFind::lstFound_DblClick() {
    ItemRow row;
    QString category;
    if (chosenRow(row, category))
        emit openItem(category, row);
}

void frmFind::lstFound_Load() {
    ItemRow row;
    QString category;
    if (chosenRow(row, category))
        emit loadItem(row[ColURL]);
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == txtFind || watched == lstFound) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                lstFound_Load();
            else
                lstFound_DblClick();
            return true;
        }
        // From the box, the arrows walk the list.
        if (watched == txtFind && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up ||
                                   key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
            QCoreApplication::sendEvent(lstFound, event);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmFind::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // What changed while it was hidden shows at once.
    findAgain();
    m_follow.start();
    txtFind->setFocus();
    txtFind->selectAll();
}

void frmFind::hideEvent(QHideEvent* event) {
    m_follow.stop();
    QWidget::hideEvent(event);
}
