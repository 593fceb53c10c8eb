/*
 * Shows search hits in a table through a small read-only model. The model keeps just the hits and
 * asks the search for an item's texts whenever the view wants a cell. A new answer replaces the
 * old one in a single model reset and makes the first row current, while the same answer again
 * leaves the view untouched.
 */
#include "foundlist.h"

#include <QAbstractTableModel>
#include <QHeaderView>

// The hits behind the list. Reset whole on each search, so that the view repaints once.
class FoundItemsModel : public QAbstractTableModel {
public:
    FoundItemsModel(const ItemSearch& search, QObject* parent) : QAbstractTableModel(parent), m_search(search) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // A table has no rows below a cell, so a valid parent gets 0; the same goes for columns.
        return parent.isValid() ? 0 : static_cast<int>(m_hits.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override {
        // The tip carries the same text as the cell, which helps where a column is too narrow to
        // show it in full.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const ItemSearch::Hit& hit = m_hits.at(index.row());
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

    const QList<ItemSearch::Hit>& hits() const { return m_hits; }

    void reset(QList<ItemSearch::Hit> hits) {
        beginResetModel();
        m_hits = std::move(hits);
        endResetModel();
    }

private:
    // Held by reference, so the search must outlive the list.
    const ItemSearch& m_search;
    QList<ItemSearch::Hit> m_hits;
};

FoundList::FoundList(const ItemSearch& search, QWidget* parent)
    : QTableView(parent), m_model(new FoundItemsModel(search, this)) {
    setModel(m_model);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height for the rows spares the view from measuring their contents.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(0, 250);
    setColumnWidth(1, 250);
}

FoundList::~FoundList() = default;

bool FoundList::showHits(QList<ItemSearch::Hit> hits) {
    const QList<ItemSearch::Hit>& shown = m_model->hits();
    // Lists share their data when copied, so an equal address and size mean the very same answer,
    // found without comparing hits. The model holds its own share, so that memory cannot have been
    // reused for other hits. Two default-made empty lists also count as equal.
    if (hits.constData() == shown.constData() && hits.size() == shown.size())
        return false;
    m_model->reset(std::move(hits));
    // The reset has dropped the current row, so it is set again here.
    if (count() > 0)
        setCurrentIndex(m_model->index(0, 0));
    return true;
}

int FoundList::count() const {
    return m_model->rowCount();
}

// The pointer leads into the model's list and is valid only until the next reset; take what is
// needed from it before searching again.
const ItemSearch::Hit* FoundList::chosenHit() const {
    if (count() == 0)
        return nullptr;
    const QModelIndex current = currentIndex();
    return &m_model->hits().at(current.isValid() ? current.row() : 0);
}
