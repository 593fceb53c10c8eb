#pragma once
// The frames that a conversation over a local socket speaks: a 4-byte big-endian length N, then N bytes of UTF-8.
// A request is the topic, one LF and the item; a reply starts with "A" (answered, the rest is the text) or "R"
// (refused, the rest a reason). Pure functions over bytes, so a fuzz target can drive the reply parser directly.

#include <QByteArray>
#include <QString>

namespace ddeframe {
// The largest payload either side accepts.
inline constexpr qsizetype maxPayload = 1024 * 1024;
// The length that starts every frame.
inline constexpr qsizetype headerSize = 4;

QByteArray encodeRequest(const QString& topic, const QString& item);
// A reply frame: "A" and the reply text when answered, "R" and the reason when refused.
QByteArray encodeReply(bool answered, const QString& text);

struct Reply {
    enum class Status {
        Incomplete, // more bytes are needed for a whole frame
        Answered,
        Refused,
        Malformed // longer than maxPayload, an unknown first byte, or text that is not UTF-8
    };
    Status status = Status::Incomplete;
    // The reply text when answered, the reason when refused.
    QString text;
};

// Reads the reply frame at the start of bytes (what has arrived so far). Bytes after a whole frame are ignored.
Reply parseReply(const QByteArray& bytes);

// The payload length that the header at the start of bytes (at least headerSize of them) announces.
quint32 payloadLength(const QByteArray& bytes);
// The payload of a whole frame of any kind at the start of bytes; false while incomplete or too long. Shared with
// peers that read requests.
bool takePayload(const QByteArray& bytes, QByteArray& payload, bool& tooLong);
} // namespace ddeframe
