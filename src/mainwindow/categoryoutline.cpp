/*
 * Presents a numbered list of entries as a tree. The list of item pointers gives an entry its
 * index, while the tree items hold its text, indent, picture kind and mark, so both must change
 * together. Signals and mouse positions of the tree widget are translated from items to indexes
 * before they leave the class. Clearing and removing run with the widget's signals blocked, so no
 * listener is called while list and tree disagree. Index arguments are expected to be in range,
 * except in setListIndex.
 */
#include "categoryoutline.h"

#include "menukey.h"

#include <QColor>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace {
// Item data roles private to this class, counted from Qt::UserRole so that they do not collide
// with Qt's own roles such as text and icon.
constexpr int kPictureRole = Qt::UserRole;
constexpr int kIndentRole = Qt::UserRole + 1;

} // namespace

CategoryOutline::CategoryOutline(QWidget* parent) : QTreeWidget(parent) {
    // Decoded once: the style builds an icon afresh on every call.
    m_pictures = {style()->standardIcon(QStyle::SP_DirClosedIcon), style()->standardIcon(QStyle::SP_DirOpenIcon),
                  style()->standardIcon(QStyle::SP_FileIcon)};
    setHeaderHidden(true);
    setColumnCount(1);
    setExpandsOnDoubleClick(false);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    // The pane is narrow; at the style's usual indentation "_see Item List..." would be cut short.
    setIndentation(12);
    // Mouse presses are delivered to the viewport, not to the tree widget itself, so the filter
    // has to sit there.
    viewport()->installEventFilter(this);
    // The connections pass on an index looked up at the moment of the signal, so it is right even
    // after earlier entries were removed.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { emit expandEntry(indexOf(item)); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { emit collapseEntry(indexOf(item)); });
    connect(this, &QTreeWidget::itemClicked, this, [this] { emit entryClicked(); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit entryDoubleClicked(); });
}

void CategoryOutline::removeAllEntries() {
    const QSignalBlocker quiet(this);
    // The pointers go first, since clear() deletes the items they point to.
    m_entries.clear();
    clear();
}

// The parent is the nearest earlier entry with a smaller indent. With indents 1, 2, 2 the third
// entry skips the second, as 2 is not below 2, and goes under the first. If there is no such
// entry, the new one becomes a top-level entry whatever its indent.
void CategoryOutline::addEntry(const QString& text, int indent, int pictureKind) {
    QTreeWidgetItem* item = nullptr;
    QTreeWidgetItem* parentEntry = nullptr;
    if (indent > 1) {
        for (auto it = m_entries.crbegin(); it != m_entries.crend() && !parentEntry; ++it)
            if ((*it)->data(0, kIndentRole).toInt() < indent)
                parentEntry = *it;
    }
    item = parentEntry ? new QTreeWidgetItem(parentEntry) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, kIndentRole, indent);
    m_entries.append(item);
    // The item must already be in the list, because the picture is set by index.
    setPictureKind(entryCount() - 1, pictureKind);
}

// Entries after the removed one move down by one index, so indexes kept by a caller are stale
// afterwards.
void CategoryOutline::removeEntry(int index) {
    QTreeWidgetItem* item = m_entries.takeAt(index);
    // Children left behind move up to the top level so that every remaining entry keeps its place.
    const QList<QTreeWidgetItem*> children = item->takeChildren();
    // Deleting an item also deletes the children it still has, which would leave dangling pointers
    // in the list; they were taken out above for that reason.
    const QSignalBlocker quiet(this);
    delete item;
    for (QTreeWidgetItem* child : children)
        addTopLevelItem(child);
}

QString CategoryOutline::entryText(int index) const {
    return m_entries.at(index)->text(0);
}

int CategoryOutline::indent(int index) const {
    return m_entries.at(index)->data(0, kIndentRole).toInt();
}

int CategoryOutline::pictureKind(int index) const {
    return m_entries.at(index)->data(0, kPictureRole).toInt();
}

void CategoryOutline::setPictureKind(int index, int kind) {
    QTreeWidgetItem* item = m_entries.at(index);
    item->setData(0, kPictureRole, kind);
    // An unknown kind is drawn as Closed but stored as given: kind 7 shows picture 0, while
    // pictureKind() still answers 7. The check also keeps the array index within 0 to 2.
    item->setIcon(0, m_pictures[kind == Open || kind == Leaf ? kind : Closed]);
}

bool CategoryOutline::isExpanded(int index) const {
    return m_entries.at(index)->isExpanded();
}

void CategoryOutline::setMarked(int index, const QString& note) {
    QTreeWidgetItem* item = m_entries.at(index);
    QFont font = item->font(0);
    font.setBold(!note.isEmpty());
    item->setFont(0, font);
    item->setToolTip(0, note);
    // An invalid variant removes the colour role, so an unmarked entry returns to the colour of
    // the palette.
    item->setData(0, Qt::ForegroundRole, note.isEmpty() ? QVariant() : QVariant(QColor(Qt::darkRed)));
}

// The tip doubles as the flag: an empty note means unmarked, so a tip set for another purpose
// would count as a mark.
bool CategoryOutline::isMarked(int index) const {
    return !m_entries.at(index)->toolTip(0).isEmpty();
}

void CategoryOutline::setExpanded(int index, bool expanded) {
    m_entries.at(index)->setExpanded(expanded);
}

int CategoryOutline::listIndex() const {
    return indexOf(currentItem());
}

void CategoryOutline::setListIndex(int index) {
    // An index out of range, -1 included, leaves no entry current.
    setCurrentItem(index >= 0 && index < entryCount() ? m_entries.at(index) : nullptr);
}

int CategoryOutline::entryAt(const QPoint& viewportPoint) const {
    return indexOf(itemAt(viewportPoint));
}

QRect CategoryOutline::entryRect(int index) const {
    return visualItemRect(m_entries.at(index));
}

bool CategoryOutline::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Sent before the tree handles the press, so a listener still finds the previously current
        // entry.
        emit mouseDown(mouse->button(), mouse->position().toPoint());
        // The right button belongs to the category menu, which sets the current entry itself.
        if (mouse->button() == Qt::RightButton)
            return true;
    }
    return QTreeWidget::eventFilter(watched, event);
}

void CategoryOutline::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* current = currentItem();
    if (menukey::pressed(event)) {
        if (current)
            scrollToItem(current);
        // The scrolling above brings the row into view first; otherwise the point could lie
        // outside the viewport.
        emit menuKeyPressed(current ? visualItemRect(current).center() : QPoint(0, viewport()->height()));
        return;
    }
    // Without a current entry the Delete key goes on to the tree's own handling.
    if (current && event->key() == Qt::Key_Delete) {
        emit deleteKeyPressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
