#include "itemline.h"

#include <algorithm>

namespace {
// Literals rather than objects, so that lines formatted while other files' globals start up are whole.
constexpr QStringView kSeparator = u"!,!";
constexpr QByteArrayView kSeparatorBytes = "!,!";
} // namespace

ItemRow::ItemRow(const QString& title, const QString& url, const QString& entered, const QString& modified,
                 const QString& description) {
    const std::array<QByteArray, ColumnCount> cells = {title.toUtf8(), url.toUtf8(), entered.toUtf8(),
                                                       modified.toUtf8(), description.toUtf8()};
    qsizetype size = 2 + kSeparatorBytes.size() * (ColumnCount - 1);
    for (const QByteArray& cell : cells)
        size += cell.size();
    m_text.reserve(size);
    m_text += '!';
    for (int column = 0; column < ColumnCount; ++column) {
        if (column > 0)
            m_text += kSeparatorBytes;
        m_start[column] = static_cast<qint32>(m_text.size());
        m_length[column] = static_cast<qint32>(cells[column].size());
        m_text += cells[column];
    }
    m_text += '!';
}

ItemRow ItemRow::fromLine(QStringView line) {
    return fromUtf8(line.toUtf8());
}

ItemRow ItemRow::fromUtf8(const QByteArray& line) {
    ItemRow row;
    row.m_text = line;
    const QByteArrayView text(line);
    const auto place = [&row](int column, qsizetype from, qsizetype length) {
        row.m_start[column] = static_cast<qint32>(from);
        row.m_length[column] = static_cast<qint32>(length);
    };
    qsizetype pos = text.startsWith('!') ? 1 : 0;
    for (int column = 0; column < ColumnCount; ++column) {
        // A "!" ends a field only as part of "!,!" or at the line's end, so a "!" typed into a field by hand
        // stays in it; the description takes the rest of the line.
        const bool last = column == ColumnCount - 1;
        const qsizetype end = last ? -1 : text.indexOf(kSeparatorBytes, pos);
        if (end < 0) {
            QByteArrayView rest = text.sliced(pos);
            // The closing "!", or a separator cut short by the line's end ("!,").
            if (!last && rest.endsWith("!,"))
                rest.chop(2);
            else if (rest.endsWith('!'))
                rest.chop(1);
            place(column, pos, rest.size());
            // The fields the line lacks are empty, at its end.
            for (int missing = column + 1; missing < ColumnCount; ++missing)
                place(missing, text.size(), 0);
            break;
        }
        place(column, pos, end - pos);
        pos = end + kSeparatorBytes.size();
    }
    return row;
}

const QString ItemRow::operator[](int column) const {
    return itemline::decoded(cell(column));
}

void ItemRow::setCell(int column, const QString& text) {
    std::array<QString, ColumnCount> cells;
    for (int c = 0; c < ColumnCount; ++c)
        cells[c] = c == column ? text : (*this)[c];
    *this =
        ItemRow(cells[ColTitle], cells[ColURL], cells[ColDateEntered], cells[ColDateModified], cells[ColDescription]);
}

bool ItemRow::operator==(const ItemRow& other) const {
    for (int column = 0; column < ColumnCount; ++column)
        if (cell(column) != other.cell(column))
            return false;
    return true;
}

namespace itemline {

QString decoded(QByteArrayView utf8) {
    static constexpr QByteArrayView kMark = "\xEF\xBB\xBF";
    if (!utf8.startsWith(kMark))
        return QString::fromUtf8(utf8);
    qsizetype marks = 0;
    while (utf8.sliced(3 * marks).startsWith(kMark))
        ++marks;
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(utf8.sliced(3 * marks));
}

ItemRow parse(QStringView line) {
    return ItemRow::fromLine(line);
}

QString join(const ItemRow& row, const std::array<int, ColumnCount>& order) {
    QByteArray line;
    qsizetype size = 2 + kSeparatorBytes.size() * (ColumnCount - 1);
    for (int column = 0; column < ColumnCount; ++column)
        size += row.cell(column).size();
    line.reserve(size);
    line += '!';
    for (int i = 0; i < ColumnCount; ++i) {
        if (i > 0)
            line += kSeparatorBytes;
        line += row.cell(order[i]);
    }
    line += '!';
    return decoded(line);
}

QString format(const ItemRow& row) {
    return join(row, lineOrder);
}

QString newLine(const QString& title, const QString& url, const QString& entered, const QString& modified) {
    QString line;
    line.reserve(2 + 3 * kSeparator.size() + title.size() + url.size() + entered.size() + modified.size());
    line.append(u'!').append(title).append(kSeparator).append(url).append(kSeparator).append(entered);
    return line.append(kSeparator).append(modified).append(u'!');
}

QString newLine(const QString& title, const QString& url, const QString& entered, const QString& modified,
                const QString& description) {
    return format({title, url, entered, modified, description});
}

namespace {
bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Nearly every text holds no "!" and no line break: it is kept as it is, without a copy.
bool needsCleaning(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'!' || isLineBreak(c); });
}

// A "!" becomes "." and a line break a blank; with blankCommas a "," becomes a blank too.
QString withoutMarks(const QString& text, bool blankCommas) {
    if (!blankCommas && !needsCleaning(text))
        return text;
    QString cleaned = text;
    for (QChar& c : cleaned) {
        if (c == u'!')
            c = u'.';
        else if (isLineBreak(c) || (blankCommas && c == u','))
            c = u' ';
    }
    return cleaned;
}
} // namespace

QString storableTitle(const QString& text) {
    return withoutMarks(text, false);
}

QString storableDescription(const QString& text) {
    return withoutMarks(text, true);
}

QString storableURL(const QString& text) {
    if (!needsCleaning(text))
        return text;
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'!')
            cleaned += QStringLiteral("%21");
        else
            cleaned += isLineBreak(c) ? QChar(u' ') : c;
    }
    return cleaned;
}

QString duplicateKey(QStringView title, QStringView url) {
    QString key;
    key.reserve(title.size() + url.size() + 5);
    key += u'!';
    key += title;
    key += QStringLiteral("!,!");
    key += url;
    key += u'!';
    return key;
}

QString dateStamp(const QDateTime& when) {
    // An import stamps thousands of items within one second, and working out the text is slow: the text of the
    // last second asked is kept.
    static thread_local QDate lastDate;
    static thread_local int lastSecond = -1;
    static thread_local QString lastStamp;
    const QDate date = when.date();
    const int second = when.time().msecsSinceStartOfDay() / 1000;
    if (date != lastDate || second != lastSecond || lastStamp.isEmpty()) {
        lastStamp = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        lastDate = date;
        lastSecond = second;
    }
    return lastStamp;
}

} // namespace itemline
