#pragma once
// The item grid: rows of five text cells under a caption, a current row, and columns whose display positions
// the sort sets. It holds what the window shows and nothing else.

#include "store/itemline.h"

#include <QList>
#include <QWidget>
#include <array>

class QKeyEvent;
class QLabel;
class QTableView;
class ItemGridModel;

class ItemGrid : public QWidget {
    Q_OBJECT
public:
    explicit ItemGrid(QWidget* parent = nullptr);
    ~ItemGrid() override;

    QString caption() const;
    void setCaption(const QString& caption);

    int rowCount() const;
    const ItemRow& row(int row) const;
    // Every row, shared with the grid until either side changes.
    QList<ItemRow> rows() const;
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);
    // Appends a row parsed from a row string (an item line).
    void addRow(QStringView rowString);
    void addRow(const ItemRow& row);
    // Replaces every row at once, with one repaint.
    void setRows(QList<ItemRow> rows);
    void removeRow(int row);
    void removeAll();

    // The first row whose five cells are those of row; -1 when there is none.
    int findRow(const ItemRow& row) const;

    // -1 when no row is current.
    int currentRow() const;
    void setCurrentRow(int row);
    void moveFirst();
    void moveLast();
    void refresh();

    // The column shown at each display position, left to right.
    std::array<int, ColumnCount> displayOrder() const;
    void setDisplayOrder(const std::array<int, ColumnCount>& columns);

    // The widths of the columns in pixels, by column index; the user can widen each column by its heading. The
    // last column shown also takes whatever width the view has beyond the columns (a maximised window): that is
    // not counted in its width here, so that it is not kept for a smaller window.
    std::array<int, ColumnCount> columnWidths() const;
    void setColumnWidths(const std::array<int, ColumnCount>& widths);

    // The row under a point of this widget, -1 when the point is on no row's cells (headings, caption, below).
    int rowAt(const QPoint& point) const;

    QTableView* view() const { return m_view; }

signals:
    // A mouse button went down anywhere on the grid; point in this widget's coordinates.
    void mouseDown(Qt::MouseButton button, const QPoint& point);
    // A double-click on a row, or Enter while a row is current.
    void doubleClicked();
    // The Menu key or Shift+F10: point is the centre of the current row, or a point on no row when none is current.
    void menuKeyPressed(const QPoint& point);
    // The Delete key while a row is current.
    void deleteKeyPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPressed(const QKeyEvent* key);
    // Gives the last column shown the view's free width, or back its own width when there is none.
    void fillWidth();
    QPoint currentRowPoint();

    QLabel* m_caption;
    QTableView* m_view;
    ItemGridModel* m_model;
    // The columns' own widths, without the free width the last one shown takes.
    std::array<int, ColumnCount> m_widths{};
    bool m_filling = false;
};
