// Any bytes as what a browser's side of a conversation sent back: a reply is accepted only from a whole frame
// within the size limit whose payload is "A" or "R" and UTF-8, with that text unchanged; an answer is cut into a
// page by each browser's rule, or refused with a run-time error.

#include "fuzzcheck.h"

#include "bridge/ddeframe.h"
#include "browser/windowinforeply.h"
#include "support/runtimeerror.h"

namespace {
void cut(windowinforeply::Page (*cutter)(const QString&), const QString& reply) {
    try {
        const windowinforeply::Page page = cutter(reply);
        FUZZ_CHECK(reply.contains(page.url) && reply.contains(page.title));
    } catch (const RuntimeError&) {
        // A reply too short for the cuts.
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    const ddeframe::Reply reply = ddeframe::parseReply(bytes);
    if (reply.status == ddeframe::Reply::Status::Incomplete || reply.status == ddeframe::Reply::Status::Malformed) {
        FUZZ_CHECK(reply.text.isEmpty());
        return 0;
    }
    FUZZ_CHECK(bytes.size() >= 4);
    const quint32 length = (quint32(uchar(bytes[0])) << 24) | (quint32(uchar(bytes[1])) << 16) |
                           (quint32(uchar(bytes[2])) << 8) | quint32(uchar(bytes[3]));
    FUZZ_CHECK(length <= quint32(ddeframe::maxPayload) && bytes.size() - 4 >= qsizetype(length));
    const QByteArray payload = bytes.mid(4, length);
    const char kind = reply.status == ddeframe::Reply::Status::Answered ? 'A' : 'R';
    FUZZ_CHECK(payload.startsWith(kind));
    // Valid UTF-8, and decoded without loss: the text encodes back to the payload's bytes, less a byte order mark
    // that opens them (the decoder takes it as a signature, not as text).
    QByteArray text = payload.mid(1);
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    FUZZ_CHECK(reply.text.toUtf8() == text);
    if (reply.status == ddeframe::Reply::Status::Answered) {
        cut(&windowinforeply::cutNavigator, reply.text);
        cut(&windowinforeply::cutExplorer, reply.text);
    }
    return 0;
}
