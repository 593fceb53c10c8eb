#pragma once
// The category the window shows, followed through the category store: tells when another program (a sync tool, an
// editor) changed its file or removed it, or changed the folder's listing; and hands a change of the user's to the
// store, which writes it to the file's current content, never over a change it has not seen.

#include "categorystore.h"

#include <QObject>
#include <QStringList>

class CategoryFollower : public QObject {
    Q_OBJECT
public:
    explicit CategoryFollower(CategoryStore& store, QObject* parent = nullptr);

    // Reads the category's lines (see CategoryStore::open); what was read is what the window shows from now on.
    QList<ItemRow> open(const QString& name) { return m_store.open(name); }
    // No category open: only the listing is followed.
    void close() { m_store.close(); }
    QString name() const { return m_store.openName(); }

    using Outcome = CategoryStore::Outcome;
    // One change of the user's (see CategoryStore::rewrite).
    Outcome write(const QStringList& shownLines, const QString& removed, const QString& added) {
        return m_store.rewrite(shownLines, removed, added);
    }
    static QString itemGoneMessage(const QString& removed) { return CategoryStore::itemGoneMessage(removed); }

    // Looks at once for what the regular look finds (see the signals); for tests that need no timer.
    void look() { m_store.look(); }

signals:
    // The open category's file now holds other content than the window shows.
    void openCategoryChanged();
    // The open category's file was removed (or renamed) by another program, and stayed away.
    void openCategoryRemoved();
    // Category files came, went or were renamed.
    void listingChanged();

private:
    CategoryStore& m_store;
};
