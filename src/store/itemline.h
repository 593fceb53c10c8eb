#pragma once
// An item line of a category file, which is also the row string the item grid adds a row from:
// "!" title "!,!" URL "!,!" date entered "!,!" date modified "!,!" description "!".

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <array>

enum Column { ColTitle = 0, ColURL = 1, ColDateEntered = 2, ColDateModified = 3, ColDescription = 4 };
inline constexpr int ColumnCount = 5;

// The five cells of one item, indexed by Column, kept in one UTF-8 text with each cell's place in it: a category of
// a hundred thousand items takes one allocation an item, about the size of its line in the file. A row read from a
// line keeps that very line as its text.
class ItemRow {
public:
    ItemRow() = default;
    ItemRow(const QString& title, const QString& url, const QString& entered, const QString& modified,
            const QString& description = QString());
    // Reads a line of five fields, of four (no description), or one whose last field lacks its closing "!":
    // the last field then takes the rest of the line. A field ends only at "!,!" or at the line's end, so a "!"
    // inside a field (a line edited by hand) stays in it.
    static ItemRow fromLine(QStringView line);
    // As fromLine, from the line's text in UTF-8, which the row keeps without a copy.
    static ItemRow fromUtf8(const QByteArray& line);

    // A copy of a cell; const, so that an assignment to it does not compile (setCell() changes a cell).
    const QString operator[](int column) const;
    // A cell in place, in UTF-8: valid while the row lives and is not changed.
    QByteArrayView cell(int column) const { return QByteArrayView(m_text).sliced(m_start[column], m_length[column]); }
    // The line the row was read from, or its five-field line when it was made or changed, in UTF-8.
    QByteArrayView line() const { return m_text; }
    void setCell(int column, const QString& text);
    // Cell by cell.
    bool operator==(const ItemRow& other) const;

private:
    QByteArray m_text;
    std::array<qint32, ColumnCount> m_start{};
    std::array<qint32, ColumnCount> m_length{};
};

// A row moves as its bytes: a list of them grows in place.
Q_DECLARE_TYPEINFO(ItemRow, Q_RELOCATABLE_TYPE);

namespace itemline {
// A row's UTF-8 text (a cell, a line) as a QString, every character kept: QString::fromUtf8 drops a mark U+FEFF
// that opens its text.
QString decoded(QByteArrayView utf8);
// See ItemRow::fromLine.
ItemRow parse(QStringView line);
// The order of the fields in a line.
inline constexpr std::array<int, ColumnCount> lineOrder = {ColTitle, ColURL, ColDateEntered, ColDateModified,
                                                           ColDescription};
// The five-field line with its closing "!".
QString format(const ItemRow& row);
// Fields enclosed in "!" and joined by ",", in the given column order (the sort keys use other orders).
QString join(const ItemRow& row, const std::array<int, ColumnCount>& order);

// The first two fields of an item line with their delimiters, the "!" that closes the URL included, so that a
// longer title or URL that merely begins with the new one is no match: what makes two items duplicates.
QString duplicateKey(QStringView title, QStringView url);

// The new-item lines: four fields without a description, five with one.
QString newLine(const QString& title, const QString& url, const QString& entered, const QString& modified);
QString newLine(const QString& title, const QString& url, const QString& entered, const QString& modified,
                const QString& description);

// Title and URL as they are stored, whatever way they came in: a "!" would end their field of the item line and a
// line break the line, so a "!" becomes "." in a title and "%21" (its URL escape) in a URL, and CR and LF a blank.
QString storableTitle(const QString& text);
QString storableURL(const QString& text);
// The description as the properties dialog stores it: as a title, and a "," becomes a blank too.
QString storableDescription(const QString& text);

// The longest title or URL an import takes, in characters: 2 MiB, the longest URL today's browsers keep (Chromium
// refuses longer ones; a longer link could not be opened), and far beyond any real title. A longer field of a
// category file (written by hand or by another program) is read, shown and written back unchanged.
inline constexpr qsizetype fieldLimit = 2 * 1024 * 1024;

// "yyyy-mm-dd hh:mm:ss", 24-hour clock.
QString dateStamp(const QDateTime& when);
} // namespace itemline
