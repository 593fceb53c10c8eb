/*
 * Shows item rows in a table view and turns mouse and key input into signals for the owner to act
 * on. The widget's methods read the model's row list directly but change it through the model,
 * whose notifications keep the view in step. Input is caught by an event filter on the view and
 * its parts, because a press or key would otherwise be used up there. Column widths live in two
 * places: the user's own in m_widths, and the ones on screen, which fillWidth derives whenever
 * widths, order or viewport size change.
 */
#include "itemgrid.h"

#include "menukey.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The rows behind the view; reset whole on bulk changes so the view repaints once.
class ItemGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        // The rows form a flat table: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        // Laying a text out takes time and memory in its whole length, though a cell or a tip shows only its
        // beginning: a field of megabytes would hold the window up for minutes.
        static constexpr qsizetype kShown = 2000;
        // A UTF-16 unit takes at most three bytes of UTF-8, so these bytes hold the first kShown units.
        static constexpr qsizetype kShownBytes = 3 * kShown;
        const QByteArrayView cell = rows.at(index.row()).cell(index.column());
        // The limit is on bytes, so a shorter text is shown whole even above kShown: 5000 ASCII
        // characters all appear.
        if (cell.size() <= kShownBytes)
            return itemline::decoded(cell);
        // Cutting before decoding keeps the cost bounded: of 9000 ASCII bytes, 6000 are decoded
        // and 2000 characters returned.
        return itemline::decoded(cell.first(kShownBytes)).first(kShown);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const std::array<QString, ColumnCount> captions = {
            QStringLiteral("Title"), QStringLiteral("URL"), QStringLiteral("Date Entered"),
            QStringLiteral("Date Modified"), QStringLiteral("Description")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
            return captions[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // A model reset also makes the view drop its current index and selection, so a caller that
    // wants a current row must set it again afterwards.
    void reset(QList<ItemRow> newRows) {
        beginResetModel();
        rows = std::move(newRows);
        endResetModel();
    }

    void append(const ItemRow& row) {
        const int at = static_cast<int>(rows.size());
        // The view must be told the new row's place before the list grows; the old size is that
        // place, as rows are numbered from 0.
        beginInsertRows({}, at, at);
        rows.append(row);
        endInsertRows();
    }

    // The row must exist: it is announced to the view and removed without a range check.
    void remove(int row) {
        beginRemoveRows({}, row, row);
        rows.removeAt(row);
        endRemoveRows();
    }

    void setCell(int column, int row, const QString& text) {
        rows[row].setCell(column, text);
        // Only this one cell is reported as changed, so the current row and scroll position
        // survive an edit.
        emit dataChanged(index(row, column), index(row, column));
    }

    QList<ItemRow> rows;
};

namespace {
// Design widths of the five columns, in pixels (twips / 15).
constexpr std::array<int, ColumnCount> kColumnWidths = {342, 411, 138, 132, 213};
} // namespace

ItemGrid::ItemGrid(QWidget* parent)
    : QWidget(parent), m_caption(new QLabel(this)), m_view(new QTableView(this)), m_model(new ItemGridModel(this)) {
    m_caption->setObjectName(QStringLiteral("grdItemsCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Raised);
    m_caption->setAutoFillBackground(true);
    m_caption->setText(QStringLiteral("Item List"));

    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setTabKeyNavigation(false);
    // This stops dragging by the user only; setDisplayOrder can still move the sections.
    m_view->horizontalHeader()->setSectionsMovable(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    // No fixed width: the row numbers' column sizes itself to the largest number shown.
    setColumnWidths(kColumnWidths);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // The user dragged a heading: that is the column's own width from now on.
        if (m_filling || column < 0 || column >= ColumnCount)
            return;
        m_widths[column] = width;
        fillWidth();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_view);

    // A header takes its clicks on its viewport, and the top-left corner is a button of its own; whatever the
    // view passes on (its frame lines) reaches mousePressEvent below.
    for (QWidget* surface : {static_cast<QWidget*>(m_caption), m_view->viewport(),
                             m_view->horizontalHeader()->viewport(), m_view->verticalHeader()->viewport()})
        surface->installEventFilter(this);
    // The view holds the keyboard focus, so key presses are caught on it and not on its viewport.
    m_view->installEventFilter(this);
    if (auto* corner = m_view->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
    connect(m_view, &QTableView::doubleClicked, this, [this] { emit doubleClicked(); });
}

ItemGrid::~ItemGrid() = default;

std::array<int, ColumnCount> ItemGrid::columnWidths() const {
    return m_widths;
}

void ItemGrid::setColumnWidths(const std::array<int, ColumnCount>& widths) {
    m_widths = widths;
    fillWidth();
}

void ItemGrid::fillWidth() {
    QHeaderView* header = m_view->horizontalHeader();
    // Widths are stored by column index, but the free width goes to the column displayed
    // rightmost, which changes with the display order.
    const int last = header->logicalIndex(ColumnCount - 1);
    int others = 0;
    for (int column = 0; column < ColumnCount; ++column)
        if (column != last)
            others += m_widths[column];
    // setColumnWidth emits sectionResized at once. Without this flag the handler would store the
    // stretched width as the column's own and call back into fillWidth.
    m_filling = true;
    // With the design widths and Description last, the others take 1023 pixels. A viewport of 1300
    // gives Description 277; one of 1100 leaves only 77, so it keeps its own 213 and the view
    // scrolls sideways.
    for (int column = 0; column < ColumnCount; ++column)
        m_view->setColumnWidth(column, column == last ? std::max(m_widths[column], m_view->viewport()->width() - others)
                                                      : m_widths[column]);
    m_filling = false;
}

int ItemGrid::findRow(const ItemRow& row) const {
    return static_cast<int>(m_model->rows.indexOf(row));
}

QString ItemGrid::caption() const {
    return m_caption->text();
}

void ItemGrid::setCaption(const QString& caption) {
    m_caption->setText(caption);
}

int ItemGrid::rowCount() const {
    return m_model->rowCount();
}

// The reference points into the model's list, so it must not be kept across a call that changes
// the rows.
const ItemRow& ItemGrid::row(int row) const {
    return m_model->rows.at(row);
}

QList<ItemRow> ItemGrid::rows() const {
    return m_model->rows;
}

QString ItemGrid::cell(int column, int row) const {
    // Reads the row itself and not the model's data(), which shortens long texts. The properties
    // dialog fills its boxes from here and writes them back, so a shortened text would be lost on
    // saving.
    return m_model->rows.at(row)[column];
}

void ItemGrid::setCell(int column, int row, const QString& text) {
    m_model->setCell(column, row, text);
}

void ItemGrid::addRow(QStringView rowString) {
    addRow(itemline::parse(rowString));
}

void ItemGrid::addRow(const ItemRow& row) {
    m_model->append(row);
}

void ItemGrid::setRows(QList<ItemRow> rows) {
    m_model->reset(std::move(rows));
}

void ItemGrid::removeRow(int row) {
    m_model->remove(row);
}

void ItemGrid::removeAll() {
    setRows({});
}

int ItemGrid::currentRow() const {
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ItemGrid::setCurrentRow(int row) {
    // A row out of range leaves the current row as it is. On an empty grid moveFirst passes 0 and
    // moveLast -1, and both end here.
    if (row < 0 || row >= rowCount())
        return;
    // The leftmost displayed column is made current, so that scrollTo brings the start of the row
    // into sight.
    const int column = m_view->horizontalHeader()->logicalIndex(0);
    const QModelIndex index = m_model->index(row, column < 0 ? 0 : column);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void ItemGrid::moveFirst() {
    setCurrentRow(0);
}

void ItemGrid::moveLast() {
    setCurrentRow(rowCount() - 1);
}

void ItemGrid::refresh() {
    m_view->viewport()->update();
}

std::array<int, ColumnCount> ItemGrid::displayOrder() const {
    std::array<int, ColumnCount> columns{};
    for (int position = 0; position < ColumnCount; ++position)
        columns[position] = m_view->horizontalHeader()->logicalIndex(position);
    return columns;
}

void ItemGrid::setDisplayOrder(const std::array<int, ColumnCount>& columns) {
    QHeaderView* header = m_view->horizontalHeader();
    // Places are filled from the left, and each column still to come stands at or right of its
    // place, so a move never disturbs those already set. This needs columns to name each column
    // once. For {4, 0, 1, 2, 3} the first move does all the work.
    for (int position = 0; position < ColumnCount; ++position)
        header->moveSection(header->visualIndex(columns[position]), position);
    // Another column may be rightmost now: it takes the free width, and the former one returns to
    // its own.
    fillWidth();
}

int ItemGrid::rowAt(const QPoint& point) const {
    const QPoint inViewport = m_view->viewport()->mapFrom(this, point);
    if (!m_view->viewport()->rect().contains(inViewport))
        return -1;
    const QModelIndex index = m_view->indexAt(inViewport);
    return index.isValid() ? index.row() : -1;
}

QPoint ItemGrid::currentRowPoint() {
    const QModelIndex current = m_view->currentIndex();
    // The caption lies outside the viewport, so rowAt answers -1 for this point.
    if (!current.isValid())
        return m_caption->geometry().center();
    // Scrolling comes first because visualRect depends on the scroll position; a row out of sight
    // would give a point outside the viewport.
    m_view->scrollTo(current);
    return m_view->viewport()->mapTo(this, m_view->visualRect(current).center());
}

bool ItemGrid::keyPressed(const QKeyEvent* key) {
    // Enter and Delete need a current row, while the menu key works without one. Keys not handled
    // here return false and go on to the view, which moves the current row with the arrows.
    const bool onRow = currentRow() >= 0;
    if (menukey::pressed(key)) {
        emit menuKeyPressed(currentRowPoint());
        return true;
    }
    if (onRow && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        emit doubleClicked();
        return true;
    }
    if (onRow && key->key() == Qt::Key_Delete) {
        emit deleteKeyPressed();
        return true;
    }
    return false;
}

void ItemGrid::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(event->button(), event->position().toPoint());
    event->accept();
}

bool ItemGrid::eventFilter(QObject* watched, QEvent* event) {
    // The free width changes with the viewport, which also shrinks when a scroll bar appears. The
    // event still goes on to the view.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        fillWidth();
    if (watched == m_view && event->type() == QEvent::KeyPress)
        return keyPressed(static_cast<QKeyEvent*>(event)) || QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* surface = static_cast<QWidget*>(watched);
        // Each surface has its own coordinates, so the point is mapped to this widget's, which
        // rowAt expects. The signal goes out before the view handles the press: during a left
        // click currentRow() is still the earlier row.
        emit mouseDown(mouse->button(), surface->mapTo(this, mouse->position().toPoint()));
        // The right button belongs to the item menu, not to the view's own selection.
        if (mouse->button() == Qt::RightButton)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
