#include "conflictmerge.h"

#include "categorystore.h"
#include "itemline.h"

#include "support/runtimeerror.h"
#include "support/textfile.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
// A merge that another writer keeps overtaking is given up after this many tries and reported.
constexpr int kWriteAttempts = 20;
// The question names this many items of a kind, then says how many more there are.
constexpr qsizetype kTitlesNamed = 10;

QString titlesOf(const QStringList& lines) {
    QStringList titles;
    for (qsizetype i = 0; i < lines.size() && i < kTitlesNamed; ++i)
        titles.append(u'\'' + itemline::parse(lines.at(i))[ColTitle] + u'\'');
    QString text = titles.join(QStringLiteral(", "));
    if (lines.size() > kTitlesNamed)
        text += QStringLiteral(" and %1 more").arg(lines.size() - kTitlesNamed);
    return text;
}

QString counted(qsizetype count, const QString& one, const QString& many) {
    return count == 1 ? one : many.arg(count);
}
} // namespace

ConflictMerge::ConflictMerge(CategoryStore& store, const QString& category) : m_store(store), m_category(category) {
    read(RemovalRecord(store.folder(), category).entries());
}

void ConflictMerge::read(const QList<RemovalRecord::Entry>& entries) {
    m_categoryBytes = m_store.readBytes(m_category);
    m_copies = m_store.conflictCopiesOf(m_category);
    QList<QStringList> copies;
    for (const QString& copy : std::as_const(m_copies))
        copies.append(m_store.readLines(copy));
    m_outcome = merged(textfile::decodeLines(m_categoryBytes), copies, entries);
}

ConflictMerge::Outcome ConflictMerge::merged(const QStringList& category, const QList<QStringList>& copies,
                                             const QList<RemovalRecord::Entry>& entries) {
    // For each line the record names: whether it was deleted (on any machine) rather than only replaced, and what
    // replaced it.
    QHash<QString, bool> deletedOf;
    QHash<QString, QStringList> replacementsOf;
    QSet<QString> replacements;
    for (const RemovalRecord::Entry& entry : entries) {
        const bool deleted = entry.replacement.isEmpty();
        deletedOf[entry.removed] = deletedOf.value(entry.removed) || deleted;
        if (!deleted) {
            replacementsOf[entry.removed].append(entry.replacement);
            replacements.insert(entry.replacement);
        }
    }

    Outcome outcome;
    // Each line taken in, by its key, and where it stands among the merged lines.
    QHash<QString, QString> present;
    QHash<QString, qsizetype> placeOf;
    QSet<QString> leftOut;
    QSet<QString> added;
    // Each line goes in once, or is left out once, by its key.
    const auto take = [&](const QString& line, bool fromCopy) {
        if (line.isEmpty())
            return;
        const QString key = RemovalRecord::keyOf(line);
        if (deletedOf.contains(key)) {
            if (!leftOut.contains(key)) {
                leftOut.insert(key);
                (deletedOf.value(key) ? outcome.deleted : outcome.replaced).append(line);
            }
            return;
        }
        // The category's own lines all stay (two alike included); a copy adds what it lacks.
        if (fromCopy && present.contains(key))
            return;
        present.insert(key, line);
        placeOf.insert(key, outcome.lines.size());
        outcome.lines.append(line);
        if (fromCopy) {
            outcome.added.append(line);
            added.insert(key);
        }
    };
    for (const QString& line : category)
        take(line, false);
    for (const QStringList& copy : copies)
        for (const QString& line : copy)
            take(line, true);
    outcome.changed = !leftOut.isEmpty() || !outcome.added.isEmpty();

    // An item whose edits branched: the forms kept that its chains of replacements lead to. Only from an original
    // (a line that replaced nothing), so that each item is told once, and only while this merge brings one of its
    // forms in: once both forms are in the category, a later merge has nothing to tell of it.
    QSet<QString> told;
    for (const RemovalRecord::Entry& entry : entries) {
        if (entry.replacement.isEmpty() || replacements.contains(entry.removed) || told.contains(entry.removed))
            continue;
        told.insert(entry.removed);
        QStringList forms;
        QList<qsizetype> places;
        bool brought = false;
        QSet<QString> seen;
        QStringList next = {entry.removed};
        while (!next.isEmpty()) {
            const QString key = next.takeLast();
            for (const QString& replacement : replacementsOf.value(key)) {
                if (seen.contains(replacement))
                    continue;
                seen.insert(replacement);
                if (present.contains(replacement)) {
                    places.append(placeOf.value(replacement));
                    brought = brought || added.contains(replacement);
                } else {
                    next.append(replacement);
                }
            }
        }
        // The forms are named as they stand in the merged category: which machine's record the sync tool kept, and
        // so the order of its entries, is chance.
        std::sort(places.begin(), places.end());
        for (const qsizetype place : std::as_const(places))
            forms.append(outcome.lines.at(place));
        if (forms.size() > 1 && brought)
            outcome.editedTwice.append({entry.removed, forms});
    }
    return outcome;
}

QString ConflictMerge::question() const {
    const bool one = m_copies.size() == 1;
    QString text = one ? QStringLiteral("A file-sync tool left ") + m_copies.constFirst() +
                             QStringLiteral(".vtl, a copy of the ") + m_category +
                             QStringLiteral(" category made on another machine.  ")
                       : QStringLiteral("A file-sync tool left %1 copies of the ").arg(m_copies.size()) + m_category +
                             QStringLiteral(" category made on other machines.  ");
    const Outcome& o = m_outcome;
    if (!o.changed)
        return text + (one ? QStringLiteral("It holds") : QStringLiteral("They hold")) +
               QStringLiteral(" no item that ") + m_category + QStringLiteral(" lacks, and ") + m_category +
               QStringLiteral(" holds nothing that was deleted.  Do you wish to remove ") +
               (one ? QStringLiteral("the copy?") : QStringLiteral("the copies?"));
    text += QStringLiteral("Merging ") + (one ? QStringLiteral("it") : QStringLiteral("them"));
    if (o.added.isEmpty())
        text += QStringLiteral(" adds no item");
    else
        text += QStringLiteral(" adds ") +
                counted(o.added.size(), QStringLiteral("the item"), QStringLiteral("the %1 items")) +
                QStringLiteral(" that ") + m_category + QStringLiteral(" lacks (") + titlesOf(o.added) + u')';
    QStringList leftOut;
    if (!o.deleted.isEmpty())
        leftOut.append(counted(o.deleted.size(), QStringLiteral("1 item that was deleted"),
                               QStringLiteral("%1 items that were deleted")) +
                       QStringLiteral(" (") + titlesOf(o.deleted) + u')');
    if (!o.replaced.isEmpty())
        leftOut.append(counted(o.replaced.size(), QStringLiteral("1 earlier form of an edited item"),
                               QStringLiteral("%1 earlier forms of edited items")) +
                       QStringLiteral(" (") + titlesOf(o.replaced) + u')');
    if (!leftOut.isEmpty())
        text += QStringLiteral(", and leaves out ") + leftOut.join(QStringLiteral(" and "));
    text += QStringLiteral(".  ");
    for (const EditedTwice& item : o.editedTwice)
        text += u'\'' + itemline::parse(item.original)[ColTitle] +
                QStringLiteral("' was edited on more than one machine: every form is kept (") + titlesOf(item.forms) +
                QStringLiteral("); delete those you do not want.  ");
    return text + QStringLiteral("Do you wish to merge ") +
           (one ? QStringLiteral("the copy") : QStringLiteral("them")) + QStringLiteral(" into ") + m_category +
           QStringLiteral(" and remove ") + (one ? QStringLiteral("it?") : QStringLiteral("the copies?"));
}

void ConflictMerge::apply(const QDateTime& now) {
    const QList<RemovalRecord::Entry> entries = RemovalRecord(m_store.folder(), m_category).foldCopies(now);
    for (int attempt = 1;; ++attempt) {
        read(entries);
        if (!m_outcome.changed)
            break;
        if (m_store.replaceIfHolding(m_category, m_outcome.lines, m_categoryBytes))
            break;
        if (attempt == kWriteAttempts)
            throw RuntimeError(rterr::PathFileAccessError);
    }
    // A copy the sync tool removed meanwhile (merged on the other machine) is gone already.
    for (const QString& copy : std::as_const(m_copies)) {
        try {
            m_store.remove(copy);
        } catch (const RuntimeError& error) {
            if (error.number() != rterr::FileNotFound)
                throw;
        }
    }
}
