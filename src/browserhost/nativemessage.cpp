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
    if (m_skipping == 0) {
        m_buffer += bytes;
        return;
    }
    const qint64 skipped = std::min<qint64>(m_skipping, bytes.size());
    m_skipping -= skipped;
    m_buffer += bytes.mid(skipped);
}

Reader::Result Reader::next(QJsonObject& message) {
    if (m_skipping > 0 || m_buffer.size() < kHeaderSize)
        return Result::None;
    quint32 size = 0;
    std::memcpy(&size, m_buffer.constData(), kHeaderSize);
    if (size > static_cast<quint32>(maxMessage)) {
        const qint64 present = std::min<qint64>(size, m_buffer.size() - kHeaderSize);
        m_skipping = qint64(size) - present;
        m_buffer.remove(0, kHeaderSize + present);
        return Result::Garbage;
    }
    if (m_buffer.size() - kHeaderSize < qsizetype(size))
        return Result::None;
    const QByteArray json = m_buffer.mid(kHeaderSize, size);
    m_buffer.remove(0, kHeaderSize + size);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Result::Garbage;
    message = document.object();
    return Result::Message;
}

} // namespace nativemessage
