#pragma once
// The category outline: a flat list of entries (text, indent, picture kind, expanded flag) shown as a tree, with
// a current index. Setting an entry's expanded flag raises its expand or collapse event, as the user's does.

#include <QIcon>
#include <QList>
#include <QTreeWidget>

#include <array>

class CategoryOutline : public QTreeWidget {
    Q_OBJECT
public:
    enum PictureKind { Closed = 0, Open = 1, Leaf = 2 };

    explicit CategoryOutline(QWidget* parent = nullptr);

    void removeAllEntries();
    // Indent 1 adds a top-level entry, indent 2 a child of the last top-level one.
    void addEntry(const QString& text, int indent, int pictureKind);
    void removeEntry(int index);

    int entryCount() const { return static_cast<int>(m_entries.size()); }
    QString entryText(int index) const;
    int indent(int index) const;
    int pictureKind(int index) const;
    void setPictureKind(int index, int kind);
    bool isExpanded(int index) const;
    void setExpanded(int index, bool expanded);
    // A mark beside the entry's text, which stays the category's name: note says why (shown as its tip).
    void setMarked(int index, const QString& note);
    bool isMarked(int index) const;

    // -1 when no entry is current.
    int listIndex() const;
    void setListIndex(int index);

    // The entry on the row under a point of the viewport, -1 below the last row.
    int entryAt(const QPoint& viewportPoint) const;
    // The entry's rectangle in viewport coordinates (empty while it is hidden under a collapsed entry).
    QRect entryRect(int index) const;

signals:
    void expandEntry(int index);
    void collapseEntry(int index);
    void entryClicked();
    void entryDoubleClicked();
    // A mouse button went down on the pane; point in viewport coordinates.
    void mouseDown(Qt::MouseButton button, const QPoint& point);
    // The Menu key or Shift+F10: point (viewport coordinates) is on the current entry, or below the last row
    // when no entry is current.
    void menuKeyPressed(const QPoint& point);
    // The Delete key while an entry is current.
    void deleteKeyPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int indexOf(QTreeWidgetItem* item) const { return static_cast<int>(m_entries.indexOf(item)); }

    QList<QTreeWidgetItem*> m_entries;
    // The pictures of the three kinds, by kind.
    std::array<QIcon, 3> m_pictures;
};
