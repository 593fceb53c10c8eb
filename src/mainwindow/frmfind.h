#pragma once
// The find window: over the main window, not modal. As the user types, it lists every item of every category
// that holds the words typed (see ItemSearch); Enter or a double-click opens the item in the main window,
// Ctrl+Enter in the default browser.

#include "store/itemline.h"

#include <QTimer>
#include <QWidget>

class ErrorLog;
class FoundList;
class ItemSearch;
class QLabel;
class QLineEdit;

class frmFind : public QWidget {
    Q_OBJECT
public:
    frmFind(ItemSearch& search, ErrorLog& log, QWidget* parent);
    ~frmFind() override;

    // The first time it is shown, it opens centred over the window it belongs to, as a dialog does; afterwards it
    // keeps the place it was given.
    void setVisible(bool visible) override;

signals:
    // The user chose an item to see in its category.
    void openItem(const QString& category, const ItemRow& row);
    // The user chose an item to see in the default browser.
    void loadItem(const QString& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Handlers, one per control event.
    void txtFind_Change();
    void lstFound_DblClick();
    void lstFound_Load();
    // The files changed behind the list: it is found again.
    void follow_Timer();

    // The hit of the current row, or the first when none is current; false when the list is empty.
    bool chosenRow(ItemRow& row, QString& category) const;
    // False when a failure was reported.
    bool findAgain();

    ItemSearch& m_search;
    ErrorLog& m_log;
    QLineEdit* txtFind;
    FoundList* lstFound;
    QLabel* lblFound;
    QTimer m_follow;
};
