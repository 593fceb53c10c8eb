#pragma once
// The framing a browser speaks with the program it starts for an extension: a 4-byte length in the machine's own
// byte order, then that many bytes of UTF-8 JSON. A message either way may not pass 1 MiB.

#include <QByteArray>
#include <QJsonObject>

namespace nativemessage {
// The largest message either side of the host sends or takes.
inline constexpr qsizetype maxMessage = 1024 * 1024;

// The framed message; empty when it would pass maxMessage.
QByteArray encode(const QJsonObject& message);

// Cuts the bytes that arrive from the browser into messages. A message that is no JSON object is dropped whole
// (garbage: the frames that follow still read). A length past maxMessage is no length the extension sends: the
// frames are lost from there on (broken), and the reader keeps no more bytes.
class Reader {
public:
    enum class Result { None, Message, Garbage, Broken };

    void feed(const QByteArray& bytes);
    // The next whole message, if any; Broken for good once the frames are lost. size, when given, is set to the
    // message's length as the browser sent it (its JSON in UTF-8).
    Result next(QJsonObject& message, qsizetype* size = nullptr);

private:
    QByteArray m_buffer;
    bool m_broken = false;
};
} // namespace nativemessage
