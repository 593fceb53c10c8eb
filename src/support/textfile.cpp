#include "textfile.h"

#include "runtimeerror.h"
#include "safefile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {
// The code points of bytes 0x80 to 0x9F in Windows-1252; the five unassigned bytes keep their own value.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one line at a time into a buffer that is used again for the next, so that reading a large file makes
// no copy of it but the lines its reader keeps.
class LineDecoder {
public:
    // The line's text, valid until the next call: UTF-8, or Windows-1252 when the line is not valid UTF-8.
    QStringView decode(QByteArrayView bytes) {
        const qsizetype space = qMax(m_utf8.requiredSpace(bytes.size()), bytes.size());
        if (m_buffer.size() < space)
            m_buffer.resize(space);
        QChar* const begin = m_buffer.data();
        m_utf8.resetState();
        QChar* end = m_utf8.appendToBuffer(begin, bytes);
        if (m_utf8.hasError()) {
            end = begin;
            for (const char c : bytes) {
                const auto byte = static_cast<unsigned char>(c);
                *end++ = byte >= 0x80 && byte < 0xA0 ? QChar(kCp1252High[byte - 0x80]) : QChar(byte);
            }
        }
        return QStringView(begin, end - begin);
    }

private:
    // A mark U+FEFF within the text is kept as a character: only those that open the file are dropped, before
    // decoding.
    QStringDecoder m_utf8{QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    QString m_buffer;
};

// Calls take(start, length) for every line of text. CR LF, LF and CR alone each end a line; a line end at the
// very end starts no further line. Stops when take answers false.
template <typename Take> void forEachLineOf(QByteArrayView text, Take take) {
    const qsizetype size = text.size();
    const char* const data = text.data();
    // Where the next LF lies (size: nowhere), kept while lines that end with a CR alone come before it.
    qsizetype nextLF = -1;
    const auto find = [data](qsizetype from, qsizetype to, char c) {
        const void* found = std::memchr(data + from, c, static_cast<size_t>(to - from));
        return found ? static_cast<const char*>(found) - data : to;
    };
    qsizetype start = 0;
    while (start < size) {
        if (nextLF < start)
            nextLF = find(start, size, '\n');
        qsizetype end = find(start, nextLF, '\r');
        if (!take(start, end - start))
            return;
        if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

// Raises the run-time error of the failed call that just happened on file.
[[noreturn]] void raise(const QFileDevice& file) {
    throw RuntimeError::fromFailedFileOperation(
        file.error() == QFileDevice::ResourceError ? rterr::DiskFull : rterr::PathFileAccessError);
}
} // namespace

namespace textfile {

// Every line in the platform's 8-bit encoding followed by CR LF, written into one block of the right size.
QByteArray encodeLines(const QStringList& lines) {
    QStringEncoder encoder(QStringEncoder::System);
    qsizetype space = 0;
    for (const QString& line : lines)
        space += encoder.requiredSpace(line.size()) + 2;
    QByteArray bytes(space, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QString& line : lines) {
        encoder.resetState();
        out = encoder.appendToBuffer(out, line);
        *out++ = '\r';
        *out++ = '\n';
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

namespace {
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Opens a file to read, raising 53 when it is missing and what else the open raises.
void openToRead(QFile& file) {
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            throw RuntimeError(rterr::FileNotFound);
        raise(file);
    }
}

// Fills size bytes at data from file; fewer only at the file's end.
qsizetype readBlock(QFile& file, char* data, qsizetype size) {
    qsizetype filled = 0;
    while (filled < size) {
        errno = 0;
        const qint64 got = file.read(data + filled, size - filled);
        if (got < 0 || file.error() != QFileDevice::NoError)
            raise(file);
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

// Where the lines of text that are known to be whole end: after its last LF, or after its last CR that is not the
// text's last byte (an LF may follow it in the next block). 0 when no line of it is whole yet.
qsizetype wholeLinesEnd(QByteArrayView text) {
    const qsizetype lf = text.lastIndexOf('\n');
    if (lf >= 0)
        return lf + 1;
    const qsizetype cr = text.chopped(1).lastIndexOf('\r');
    return cr + 1;
}

// Reads a file a block at a time and hands every line's bytes (without the marks that open the file) to take,
// until it answers false.
void forEachRawLineOfFile(const QString& path, const std::function<void(QByteArrayView)>& seen,
                          const std::function<bool(QByteArrayView)>& take, qsizetype blockSize) {
    QFile file(path);
    openToRead(file);
    // The buffer holds at its start the bytes of a line whose end is still to come, then what is read next: lines
    // are taken where they lie, and only the beginning of the last one is moved.
    QByteArray buffer(blockSize, Qt::Uninitialized);
    qsizetype kept = 0;
    bool atStart = true;
    bool goOn = true;
    for (bool atEnd = false; !atEnd && goOn;) {
        // A line longer than the buffer needs room for more of it.
        if (kept == buffer.size())
            buffer.resize(2 * buffer.size());
        const qsizetype room = buffer.size() - kept;
        const qsizetype got = readBlock(file, buffer.data() + kept, room);
        atEnd = got < room;
        if (seen)
            seen(QByteArrayView(buffer.constData() + kept, got));
        QByteArrayView text(buffer.constData(), kept + got);
        // Every mark that opens the file goes, as forEachLine drops them; a mark cut short waits for its end.
        while (atStart && (text.size() >= 3 || atEnd)) {
            if (!text.startsWith(kByteOrderMark)) {
                atStart = false;
                break;
            }
            text = text.sliced(3);
        }
        const qsizetype end = atStart ? 0 : atEnd ? text.size() : wholeLinesEnd(text);
        forEachLineOf(text.first(end), [&](qsizetype start, qsizetype length) {
            goOn = take(text.sliced(start, length));
            return goOn;
        });
        kept = text.size() - end;
        std::memmove(buffer.data(), text.data() + end, static_cast<size_t>(kept));
    }
}

// A line's text in UTF-8: the line itself when it is valid UTF-8 (nearly always), else read as Windows-1252.
template <typename Visit> bool visitUtf8(LineDecoder& decoder, QByteArrayView line, const Visit& visit) {
    return line.isValidUtf8() ? visit(line) : visit(decoder.decode(line).toUtf8());
}

// Calls take with every line of bytes, without the marks that open the file: a line written back first would
// otherwise lose its own to the next read.
template <typename Take> void forEachRawLine(const QByteArray& bytes, const Take& take) {
    QByteArrayView text(bytes);
    while (text.startsWith(kByteOrderMark))
        text = text.sliced(3);
    forEachLineOf(text, [&](qsizetype start, qsizetype length) { return take(text.sliced(start, length)); });
}
} // namespace

void forEachUtf8LineOfFile(const QString& path, const std::function<void(QByteArrayView)>& seen,
                           const std::function<bool(QByteArrayView)>& visit, qsizetype blockSize) {
    LineDecoder decoder;
    forEachRawLineOfFile(
        path, seen, [&](QByteArrayView line) { return visitUtf8(decoder, line, visit); }, blockSize);
}

void forEachUtf8LineWithBytes(const QByteArray& bytes,
                              const std::function<bool(QByteArrayView, QByteArrayView)>& visit) {
    LineDecoder decoder;
    forEachRawLine(bytes, [&](QByteArrayView line) {
        return visitUtf8(decoder, line, [&](QByteArrayView utf8) { return visit(utf8, line); });
    });
}

void forEachLineWithBytes(const QByteArray& bytes, const std::function<bool(QStringView, QByteArrayView)>& visit) {
    LineDecoder decoder;
    forEachRawLine(bytes, [&](QByteArrayView line) { return visit(decoder.decode(line), line); });
}

void forEachLine(const QByteArray& bytes, const std::function<bool(QStringView)>& visit) {
    forEachLineWithBytes(bytes, [&visit](QStringView line, QByteArrayView) { return visit(line); });
}

QString decodeLine(QByteArrayView bytes) {
    return LineDecoder().decode(bytes).toString();
}

QStringList decodeLines(const QByteArray& bytes) {
    QStringList lines;
    forEachLine(bytes, [&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}

QByteArray encodeLine(const QString& line) {
    return encodeLines({line});
}

qsizetype encodedSize(QStringView line) {
    QStringEncoder encoder(QStringEncoder::System);
    // An ASCII line (nearly all) is its own length in any 8-bit encoding the program writes.
    if (std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return line.size() + 2;
    const QByteArray bytes = encoder.encode(line);
    return bytes.size() + 2;
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    openToRead(file);
    errno = 0;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        raise(file);
    return bytes;
}

QStringList readLines(const QString& path) {
    return decodeLines(readBytes(path));
}

qint64 appendLines(const QString& path, const QStringList& lines, bool createWhenMissing) {
    const QByteArray bytes = encodeLines(lines);
    safefile::append(path, bytes, QString(), QByteArray(), createWhenMissing);
    return bytes.size();
}

void moveLines(const QString& from, const QString& to) {
    const QByteArray source = readBytes(from);
    safefile::append(to, encodeLines(decodeLines(source)), from, source);
}

void replaceAtomically(const QString& path, const QStringList& lines, const QString& backup) {
    safefile::replace(path, encodeLines(lines), backup);
}

bool replaceAtomicallyIf(const QString& path, const QStringList& lines,
                         const std::function<bool(const QString&)>& isExpected, const QString& backup) {
    return safefile::replaceIf(path, encodeLines(lines), isExpected, backup);
}

} // namespace textfile
