#include "chromiumbookmarks.h"

#include "support/runtimeerror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kNothingImported = QStringLiteral(".  Nothing was imported.");

void collect(const QJsonObject& node, QList<bookmarkline::Link>& links) {
    if (node.value(QLatin1String("type")).toString() == QLatin1String("url")) {
        links.append({node.value(QLatin1String("name")).toString(), node.value(QLatin1String("url")).toString()});
        return;
    }
    const QJsonArray children = node.value(QLatin1String("children")).toArray();
    for (const QJsonValue& child : children)
        collect(child.toObject(), links);
}
} // namespace

namespace chromiumbookmarks {

QList<bookmarkline::Link> links(const QByteArray& json, const QString& path) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw RuntimeError(rterr::InvalidFileFormat, QStringLiteral("The bookmark file ") + path +
                                                         QStringLiteral(" is damaged: ") + error.errorString() +
                                                         QStringLiteral(" at byte ") + QString::number(error.offset) +
                                                         kNothingImported);
    const QJsonValue roots = document.object().value(QLatin1String("roots"));
    if (!roots.isObject())
        throw RuntimeError(rterr::InvalidFileFormat,
                           QStringLiteral("The bookmark file ") + path +
                               QStringLiteral(" holds no \"roots\" of a browser's bookmarks") + kNothingImported);
    QList<bookmarkline::Link> found;
    for (const char* root : {"bookmark_bar", "other", "synced"})
        collect(roots.toObject().value(QLatin1String(root)).toObject(), found);
    return found;
}

} // namespace chromiumbookmarks
