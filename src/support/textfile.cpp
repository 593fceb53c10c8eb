#include "textfile.h"

#include "runtimeerror.h"
#include "safefile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cerrno>

namespace {
// The code points of bytes 0x80 to 0x9F in Windows-1252; the five unassigned bytes keep their own value.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.append(byte >= 0x80 && byte < 0xA0 ? QChar(kCp1252High[byte - 0x80]) : QChar(byte));
    }
    return text;
}

// A byte order mark opens a file and is no text; one anywhere else is kept.
QStringDecoder utf8Decoder() {
    return QStringDecoder(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

QString decodeLine(QByteArrayView bytes) {
    QStringDecoder utf8 = utf8Decoder();
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeCp1252(bytes) : text;
}

// Calls take(start, length) for every line of text. CR LF, LF and CR alone each end a line; a line end at the
// very end starts no further line.
template <typename Text, typename Take> void forEachLine(Text text, Take take) {
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        take(start, end - start);
        if (end + 1 < size && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

// Every line as encodeLine gives it, written into one block of the right size.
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

// Raises the run-time error of the failed call that just happened on file.
[[noreturn]] void raise(const QFileDevice& file) {
    throw RuntimeError::fromFailedFileOperation(
        file.error() == QFileDevice::ResourceError ? rterr::DiskFull : rterr::PathFileAccessError);
}
} // namespace

namespace textfile {

QStringList decodeLines(const QByteArray& bytes) {
    // Every mark that opens the file goes: a line written back first would otherwise lose its own to the next read.
    QByteArrayView text(bytes);
    while (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    QStringList lines;
    // Nearly every file is valid UTF-8 whole: decode it in one pass, and go line by line only when it is not.
    QStringDecoder utf8 = utf8Decoder();
    const QString whole = utf8.decode(text);
    if (!utf8.hasError())
        forEachLine(QStringView(whole),
                    [&](qsizetype start, qsizetype length) { lines.append(whole.sliced(start, length)); });
    else
        forEachLine(text,
                    [&](qsizetype start, qsizetype length) { lines.append(decodeLine(text.sliced(start, length))); });
    return lines;
}

QByteArray encodeLine(const QString& line) {
    QStringEncoder encoder(QStringEncoder::System);
    QByteArray bytes = encoder.encode(line);
    bytes.append("\r\n", 2);
    return bytes;
}

QStringList readLines(const QString& path) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            throw RuntimeError(rterr::FileNotFound);
        raise(file);
    }
    errno = 0;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        raise(file);
    return decodeLines(bytes);
}

qint64 appendLines(const QString& path, const QStringList& lines) {
    const QByteArray bytes = encodeLines(lines);
    safefile::append(path, bytes);
    return bytes.size();
}

void moveLines(const QString& from, const QString& to) {
    safefile::append(to, encodeLines(readLines(from)), from);
}

void replaceAtomically(const QString& path, const QStringList& lines, const QString& backup) {
    safefile::replace(path, encodeLines(lines), backup);
}

} // namespace textfile
