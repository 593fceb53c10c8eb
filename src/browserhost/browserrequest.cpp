/*
 * Checks the popup's requests and builds the object that goes on to the program, both from one
 * table of fields per command, so that a field added to a table is checked and forwarded alike.
 * forProgram checks nothing itself, so a request has to pass problemOf first; applicationOf reads
 * back the name forProgram wrote. Failures become sentences: problemOf returns one as text, error
 * wraps one as a reply object.
 */
#include "browserrequest.h"

#include <QJsonDocument>
#include <QStringList>

namespace {
enum class Kind { Text, Flag, Whole };

struct Field {
    QString name;
    Kind kind;
    bool required;
};

// The fields of each command; "description" and "confirmed" may be left out (an empty description, not confirmed).
const QList<Field>* fieldsOf(const QString& command) {
    // An empty list is a known command without fields; the null pointer returned at the end is
    // what marks an unknown one.
    static const QList<Field> categories;
    static const QList<Field> save = {
        {QStringLiteral("title"), Kind::Text, true},      {QStringLiteral("url"), Kind::Text, true},
        {QStringLiteral("category"), Kind::Text, true},   {QStringLiteral("description"), Kind::Text, false},
        {QStringLiteral("confirmed"), Kind::Flag, false},
    };
    static const QList<Field> search = {
        {QStringLiteral("text"), Kind::Text, true},
        {QStringLiteral("limit"), Kind::Whole, true},
    };
    if (command == QStringLiteral("categories"))
        return &categories;
    if (command == QStringLiteral("save"))
        return &save;
    if (command == QStringLiteral("search"))
        return &search;
    return nullptr;
}

bool isWhole(const QJsonValue& value) {
    // toInteger gives 0 for a number that is not whole, so 2.5 is compared with 0 and fails, while
    // 20 equals 20 and passes.
    return value.isDouble() && value.toDouble() == double(value.toInteger());
}

bool hasKind(const QJsonValue& value, Kind kind) {
    switch (kind) {
    case Kind::Text:
        return value.isString();
    case Kind::Flag:
        return value.isBool();
    case Kind::Whole:
        return isWhole(value);
    }
    return false;
}
} // namespace

namespace browserrequest {

QString problemOf(const QJsonObject& request) {
    const QJsonValue command = request.value(QStringLiteral("command"));
    if (!command.isString())
        return QStringLiteral("the request names no command");
    const QList<Field>* fields = fieldsOf(command.toString());
    if (!fields)
        return QStringLiteral("the command \"%1\" is unknown").arg(command.toString().left(40));
    for (const Field& field : *fields) {
        // An absent key reads as undefined but a JSON null does not: a null "description" is
        // refused as the wrong type, not taken as left out.
        const QJsonValue value = request.value(field.name);
        if (value.isUndefined() && !field.required)
            continue;
        if (value.isUndefined())
            return QStringLiteral("the field \"%1\" is missing").arg(field.name);
        if (!hasKind(value, field.kind))
            return QStringLiteral("the field \"%1\" has the wrong type").arg(field.name);
    }
    // The loop has shown the limit to be a whole number, so toInteger is exact here: 1 and 100
    // pass, 0 and 101 are refused.
    if (command.toString() == QStringLiteral("search")) {
        const qint64 limit = request.value(QStringLiteral("limit")).toInteger();
        if (limit < 1 || limit > maxResults)
            return QStringLiteral("the limit must lie between 1 and %1").arg(maxResults);
    }
    return {};
}

QJsonObject forProgram(const QJsonObject& request, hostreply::Application application) {
    const QString command = request.value(QStringLiteral("command")).toString();
    QJsonObject forwarded{{QStringLiteral("command"), command},
                          {QStringLiteral("application"), hostreply::applicationName(application)}};
    // Copies table fields only, so an "application" in the request cannot replace the one set
    // above.
    if (const QList<Field>* fields = fieldsOf(command))
        for (const Field& field : *fields)
            if (request.contains(field.name))
                forwarded.insert(field.name, request.value(field.name));
    return forwarded;
}

bool applicationOf(const QJsonObject& request, hostreply::Application& application) {
    // A missing or non-text name reads as empty and matches neither; application then keeps the
    // caller's value.
    const QString name = request.value(QStringLiteral("application")).toString();
    for (const auto candidate : {hostreply::Application::Navigator, hostreply::Application::Explorer}) {
        if (name == hostreply::applicationName(candidate)) {
            application = candidate;
            return true;
        }
    }
    return false;
}

QJsonObject error(const QString& sentence) {
    return {{QStringLiteral("error"), sentence}};
}

QJsonObject replyOf(const QString& text) {
    // Text that is no JSON gives a null document, and an array is no object either: both become
    // the error.
    const QJsonDocument reply = QJsonDocument::fromJson(text.toUtf8());
    return reply.isObject() ? reply.object() : error(QStringLiteral("Vantorel's answer could not be read"));
}

} // namespace browserrequest
