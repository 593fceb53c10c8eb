#include "itemline.h"

#include <algorithm>

namespace {
// A literal rather than a QString object, so that lines formatted while other files' globals start up are whole.
constexpr QStringView kSeparator = u"!,!";
} // namespace

namespace itemline {

ItemRow parse(QStringView line) {
    ItemRow row;
    qsizetype pos = line.startsWith(u'!') ? 1 : 0;
    for (int column = 0; column < ColumnCount; ++column) {
        // A "!" ends a field only as part of "!,!" or at the line's end, so a "!" typed into a field by hand
        // stays in it; the description takes the rest of the line.
        const bool last = column == ColumnCount - 1;
        const qsizetype end = last ? -1 : line.indexOf(kSeparator, pos);
        if (end < 0) {
            QStringView rest = line.sliced(pos);
            // The closing "!", or a separator cut short by the line's end ("!,").
            if (!last && rest.endsWith(u"!,"))
                rest.chop(2);
            else if (rest.endsWith(u'!'))
                rest.chop(1);
            row[column] = rest.toString();
            break;
        }
        row[column] = line.sliced(pos, end - pos).toString();
        pos = end + kSeparator.size();
    }
    return row;
}

QString join(const ItemRow& row, const std::array<int, ColumnCount>& order) {
    QString line;
    qsizetype size = 2 + 3 * (ColumnCount - 1);
    for (const QString& cell : row)
        size += cell.size();
    line.reserve(size);
    line += u'!';
    for (int i = 0; i < ColumnCount; ++i) {
        if (i > 0)
            line += kSeparator;
        line += row[order[i]];
    }
    line += u'!';
    return line;
}

QString format(const ItemRow& row) {
    return join(row, lineOrder);
}

bool formatsTo(const ItemRow& row, QStringView line) {
    qsizetype size = 2 + 3 * (ColumnCount - 1);
    for (const QString& cell : row)
        size += cell.size();
    if (line.size() != size || !line.startsWith(u'!') || !line.endsWith(u'!'))
        return false;
    qsizetype pos = 1;
    for (int column = 0; column < ColumnCount; ++column) {
        if (column > 0) {
            if (line.sliced(pos, kSeparator.size()) != kSeparator)
                return false;
            pos += kSeparator.size();
        }
        if (line.sliced(pos, row[column].size()) != row[column])
            return false;
        pos += row[column].size();
    }
    return true;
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
