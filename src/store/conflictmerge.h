#pragma once
// Merging a sync tool's conflict copy of a category into the category: the copy's items that the category lacks
// (by the duplicate key, title and URL) are appended with their dates as they are, then the copy is removed.

#include <QString>
#include <QStringList>

class CategoryStore;

namespace conflictmerge {
// The lines of the copy whose title and URL no line of the category has, in the copy's order, each key once.
QStringList missingLines(CategoryStore& folder, const QString& category, const QString& copy);
// The question put before a merge: what the copy is, and what merging it does, given how many lines it would add.
QString question(const QString& category, const QString& copy, qsizetype missing);
// Appends the missing lines to the category, then removes the copy. Raises what reading and writing raise; a
// failure after the append leaves the copy, whose lines are then all in the category.
void merge(CategoryStore& folder, const QString& category, const QString& copy);
} // namespace conflictmerge
