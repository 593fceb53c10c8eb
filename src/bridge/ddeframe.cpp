/*
 * Packs requests and replies into length-prefixed frames and takes replies apart again. Both
 * encoders go through frame(), which puts a four-byte length, highest byte first, before the
 * payload; parseReply() undoes this through takePayload() and reports Incomplete while bytes are
 * still lacking.
 */
#include "ddeframe.h"

#include <QStringDecoder>

namespace {
constexpr qsizetype kHeaderSize = ddeframe::headerSize;

QByteArray frame(const QByteArray& payload) {
    const auto size = static_cast<quint32>(payload.size());
    QByteArray bytes;
    bytes.reserve(kHeaderSize + payload.size());
    // A payload of 300 bytes gets the header 00 00 01 2C.
    bytes.append(static_cast<char>(size >> 24)).append(static_cast<char>(size >> 16));
    bytes.append(static_cast<char>(size >> 8)).append(static_cast<char>(size));
    return bytes + payload;
}

// Strict UTF-8: a decoder that met an invalid sequence reports it instead of substituting a character.
bool decodeUtf8(const QByteArray& bytes, QString& text) {
    // Stateless makes a sequence cut off at the end an error too, instead of keeping it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}
} // namespace

namespace ddeframe {

QByteArray encodeRequest(const QString& topic, const QString& item) {
    return frame(topic.toUtf8() + '\n' + item.toUtf8());
}

QByteArray encodeReply(bool answered, const QString& text) {
    return frame((answered ? 'A' : 'R') + text.toUtf8());
}

quint32 payloadLength(const QByteArray& bytes) {
    // The caller must have checked that four bytes are there. Reading them as unsigned keeps
    // values from 0x80 up from being sign-extended.
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.constData());
    return (quint32(header[0]) << 24) | (quint32(header[1]) << 16) | (quint32(header[2]) << 8) | quint32(header[3]);
}

bool takePayload(const QByteArray& bytes, QByteArray& payload, bool& tooLong) {
    tooLong = false;
    if (bytes.size() < kHeaderSize)
        return false;
    const quint32 size = payloadLength(bytes);
    // Tested before the wait for the rest, so a length over the limit is refused from the header
    // alone.
    if (size > static_cast<quint32>(maxPayload)) {
        tooLong = true;
        return false;
    }
    if (bytes.size() - kHeaderSize < static_cast<qsizetype>(size))
        return false;
    payload = bytes.mid(kHeaderSize, size);
    return true;
}

Reply parseReply(const QByteArray& bytes) {
    QByteArray payload;
    bool tooLong = false;
    if (!takePayload(bytes, payload, tooLong))
        return {tooLong ? Reply::Status::Malformed : Reply::Status::Incomplete, {}};
    Reply reply;
    // An empty payload has neither letter and so ends as Malformed.
    if (payload.startsWith('A'))
        reply.status = Reply::Status::Answered;
    else if (payload.startsWith('R'))
        reply.status = Reply::Status::Refused;
    else
        return {Reply::Status::Malformed, {}};
    if (!decodeUtf8(payload.mid(1), reply.text))
        return {Reply::Status::Malformed, {}};
    return reply;
}

} // namespace ddeframe
