#pragma once
// Merging a category's sync conflict copies into it, all at once: the merged category holds every item of the
// category and of its copies once, except what its removal record (with the record's own conflict copies) says was
// deleted or replaced by an edit on one of the machines. Items edited on two machines keep both forms.

#include "removalrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class CategoryStore;

class ConflictMerge {
public:
    // Reads the category, its conflict copies and its record through the store; writes nothing. Raises what reading
    // raises.
    ConflictMerge(CategoryStore& store, const QString& category);

    // An item edited on more than one machine: its line before the edits and the forms the merge keeps.
    struct EditedTwice {
        QString original;
        QStringList forms;
    };
    // What merging gives, from the category's lines, its copies' lines and the record's entries.
    struct Outcome {
        // The category's lines after the merge: its own in their order, then the copies' new ones.
        QStringList lines;
        // The lines of the copies that the category gains.
        QStringList added;
        // Lines of the category or its copies left out: deleted, or the earlier form of an edited item.
        QStringList deleted;
        QStringList replaced;
        QList<EditedTwice> editedTwice;
        // Whether the category file changes.
        bool changed = false;
    };
    static Outcome merged(const QStringList& category, const QList<QStringList>& copies,
                          const QList<RemovalRecord::Entry>& entries);

    const QStringList& copies() const { return m_copies; }
    const Outcome& outcome() const { return m_outcome; }
    // The question put before the merge: the copies, what merging them adds, what it leaves out and why, and the
    // items edited on two machines.
    QString question() const;
    // Merges as the question says, with whatever the sync tool brought meanwhile: takes the record's copies into
    // the record, rewrites the category (keeping its backup) while nobody else changes it, then removes the
    // category's copies. A failure leaves every copy whose lines are not yet in the category.
    void apply(const QDateTime& now = QDateTime::currentDateTime());

private:
    void read(const QList<RemovalRecord::Entry>& entries);

    CategoryStore& m_store;
    QString m_category;
    QStringList m_copies;
    QByteArray m_categoryBytes;
    Outcome m_outcome;
};
