// Any bytes as what a browser sent its host, cut into two reads at a point the first byte chooses: the reader
// yields the same messages however the bytes arrive, each a JSON object within the size limit, and none once a length
// past the limit has lost the frames; and the reply a host
// makes of a page's URL and title comes back through each browser's cut as the URL (its "," and """ encoded) and
// the title (its """ as "'").

#include "fuzzcheck.h"

#include "browser/windowinforeply.h"
#include "browserhost/hostreply.h"
#include "browserhost/nativemessage.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
QList<QJsonObject> read(const QList<QByteArray>& pieces) {
    nativemessage::Reader reader;
    QList<QJsonObject> messages;
    for (const QByteArray& piece : pieces) {
        reader.feed(piece);
        QJsonObject message;
        for (auto result = reader.next(message); result != nativemessage::Reader::Result::None;
             result = reader.next(message)) {
            if (result == nativemessage::Reader::Result::Broken)
                return messages;
            if (result == nativemessage::Reader::Result::Message)
                messages << message;
        }
    }
    return messages;
}

void survivesTheCut(const QString& url, const QString& title) {
    QString storedUrl = url;
    storedUrl.replace(u'"', QStringLiteral("%22")).replace(u',', QStringLiteral("%2C"));
    QString storedTitle = title;
    storedTitle.replace(u'"', u'\'');
    const auto navigator =
        windowinforeply::cutNavigator(hostreply::windowInfo(hostreply::Application::Navigator, url, title));
    FUZZ_CHECK(navigator.url == storedUrl && navigator.title == storedTitle);
    const auto explorer =
        windowinforeply::cutExplorer(hostreply::windowInfo(hostreply::Application::Explorer, url, title));
    FUZZ_CHECK(explorer.url == storedUrl && explorer.title == storedTitle);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzz::bytes(data + 1, size - 1);
    const qsizetype split = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);
    const QList<QJsonObject> whole = read({bytes});
    FUZZ_CHECK(read({bytes.left(split), bytes.mid(split)}) == whole);
    for (const QJsonObject& message : whole) {
        FUZZ_CHECK(QJsonDocument(message).toJson(QJsonDocument::Compact).size() <= nativemessage::maxMessage * 6);
        survivesTheCut(message.value(QStringLiteral("url")).toString(),
                       message.value(QStringLiteral("title")).toString());
    }
    // The bytes as a URL and a title of their own, whatever JSON they hold.
    const QString text = QString::fromUtf8(bytes);
    survivesTheCut(text.left(text.size() / 2), text.mid(text.size() / 2));
    return 0;
}
