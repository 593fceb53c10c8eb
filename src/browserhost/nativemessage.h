#pragma once
// The framing a browser speaks with the program it starts for an extension: a 4-byte length in the machine's own
// byte order, then that many bytes of UTF-8 JSON. A message toward the browser may not pass 1 MiB.

#include <QByteArray>
#include <QJsonObject>

namespace nativemessage {
// The largest message either side of the host sends or takes.
inline constexpr qsizetype maxMessage = 1024 * 1024;

// The framed message; empty when it would pass maxMessage.
QByteArray encode(const QJsonObject& message);

// Cuts the bytes that arrive from the browser into messages. A message that is too long is skipped as it arrives
// (its bytes are never kept); one that is no JSON object is dropped whole. Both are counted as garbage.
class Reader {
public:
    enum class Result { None, Message, Garbage };

    void feed(const QByteArray& bytes);
    // The next whole message, if any.
    Result next(QJsonObject& message);

private:
    QByteArray m_buffer;
    qint64 m_skipping = 0;
};
} // namespace nativemessage
