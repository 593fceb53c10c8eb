#pragma once
// The requests the extension's popup sends through the host to the program (categories, save, search): their size
// limit and field checks, shared by the host (which takes them from the browser) and the program (which answers
// them), and the form in which the host hands one on.

#include "browserhost/hostreply.h"

#include <QJsonObject>
#include <QString>

namespace browserrequest {
// The largest request the extension sends, as JSON in UTF-8.
inline constexpr qsizetype maxRequest = 64 * 1024;
// The largest request the program takes from the host: the extension's, with the application the host adds.
inline constexpr qsizetype maxForwarded = maxRequest + 1024;
// The conversation topic the host asks the running program under.
inline const QString topic = QStringLiteral("Vantorel_Request");
// The most results a search may ask for.
inline constexpr int maxResults = 100;

// Why the command and its fields cannot be served (an unknown command, a field missing or of the wrong type, a
// limit out of range); empty when they can. The envelope ("request", "application") is checked by whoever reads it.
QString problemOf(const QJsonObject& request);
// The request as the program takes it: the command, its fields and nothing else, with the application the host
// answers for (never the extension's word).
QJsonObject forProgram(const QJsonObject& request, hostreply::Application application);
// The application a forwarded request names; false when it names none the host sets.
bool applicationOf(const QJsonObject& request, hostreply::Application& application);
// The reply that says what went wrong instead of answering, in a sentence the popup shows.
QJsonObject error(const QString& sentence);
// The running program's reply text as the popup takes it: its JSON object, or an error when the text is none.
QJsonObject replyOf(const QString& text);
} // namespace browserrequest
