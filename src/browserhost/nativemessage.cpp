/*
 * Writes and reads JSON messages framed by a four-byte length. Input may arrive in any pieces, so
 * the caller feeds what it has read and then calls next until it returns None or Broken. Garbage
 * costs one frame; Broken is permanent for that reader.
 */
#include "nativemessage.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstring>

namespace {
constexpr qsizetype kHeaderSize = sizeof(quint32);
}

namespace nativemessage {

QByteArray encode(const QJsonObject& message) {
    const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (json.size() > maxMessage)
        return {};
    const auto size = static_cast<quint32>(json.size());
    QByteArray bytes(kHeaderSize, '\0');
    std::memcpy(bytes.data(), &size, kHeaderSize); // the browser reads the length in the machine's byte order
    return bytes + json;
}

void Reader::feed(const QByteArray& bytes) {
    if (!m_broken)
        m_buffer += bytes;
}

Reader::Result Reader::next(QJsonObject& message, qsizetype* size) {
    if (m_broken)
        return Result::Broken;
    if (m_buffer.size() < kHeaderSize)
        return Result::None;
    quint32 length = 0;
    std::memcpy(&length, m_buffer.constData(), kHeaderSize);
    // The length alone tells where the next frame starts, so once it is refused there is no place
    // to resume.
    if (length > static_cast<quint32>(maxMessage)) {
        m_broken = true;
        m_buffer = QByteArray();
        return Result::Broken;
    }
    // With a length of 10, 13 buffered bytes leave 9 after the header: nothing is consumed until
    // more arrive.
    if (m_buffer.size() - kHeaderSize < qsizetype(length))
        return Result::None;
    const QByteArray json = m_buffer.mid(kHeaderSize, length);
    // Removed before parsing, so that after Garbage the next call starts at the following frame.
    m_buffer.remove(0, kHeaderSize + length);
    if (size)
        *size = json.size();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Result::Garbage;
    message = document.object();
    return Result::Message;
}

} // namespace nativemessage
