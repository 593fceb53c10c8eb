/*
 * Turns the JSON bookmark file of a Chromium-family browser into a flat list of links, with the
 * folders dissolved. A fast scanner walks the bytes once; if it gives up at any point, its partial
 * result is dropped and the whole text is parsed again by Qt's JSON reader, which either yields
 * the links or raises the error. Both ways must give the same links in the same order, so a change
 * to what counts as a link or to the order of the roots belongs in both.
 */
#include "chromiumbookmarks.h"

#include "support/runtimeerror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace {
const QString kNothingImported = QStringLiteral(".  Nothing was imported.");

// Reads the links straight from the JSON text, without a document of it: a profile's file of tens of thousands of
// bookmarks is read in a fraction of the time. It takes only well-formed JSON and gives up (false) on anything it
// does not know for sure, so that the document reader below decides the rest and words every failure.
class LinkScanner {
public:
    explicit LinkScanner(QByteArrayView json) : m_json(json) {}

    // Fills found only on success, so a failed scan leaves it untouched for the fallback. Each
    // root gathers into its own list, which makes the result follow kRootNames even when the file
    // names "synced" before "other".
    bool scan(QList<bookmarkline::Link>& found) {
        std::array<QList<bookmarkline::Link>, 3> roots;
        bool sawRoots = false;
        std::array<bool, 3> seen{};
        skipBlanks();
        const bool ok = object([&](QByteArrayView key) {
            if (key != "roots")
                return skipValue();
            if (std::exchange(sawRoots, true))
                return false;
            return object([&](QByteArrayView root) {
                for (int i = 0; i < 3; ++i)
                    if (root == kRootNames[i])
                        return !std::exchange(seen[i], true) && node(roots[i]);
                return skipValue();
            });
        });
        skipBlanks();
        // Text left over after the outer object also counts as failure.
        if (!ok || !sawRoots || m_at != m_json.size())
            return false;
        for (QList<bookmarkline::Link>& links : roots)
            found.append(std::move(links));
        return true;
    }

private:
    static constexpr const char* kRootNames[] = {"bookmark_bar", "other", "synced"};
    static constexpr const char* kNodeKeys[] = {"type", "name", "url", "children"};
    // Bounds the recursion. Objects and arrays both count, so a folder within a folder takes two
    // levels: its own object and the array of children around it.
    static constexpr int kDeepest = 1000;

    // A folder's links or a link itself, in the order the browser shows them; whatever else it holds is passed over.
    bool node(QList<bookmarkline::Link>& links) {
        if (peek() != '{')
            return skipValue();
        // Remembered because "type" may come after "children", when the children's links are
        // already in the list.
        const qsizetype firstChild = links.size();
        std::array<QString, 3> texts;
        // A key named twice is the document reader's to settle.
        std::array<bool, 4> seen{};
        const bool ok = object([&](QByteArrayView key) {
            // The order of kNodeKeys matters: the first three indexes are also the places in
            // texts, and the last is the children.
            for (int i = 0; i < 4; ++i) {
                if (key != kNodeKeys[i])
                    continue;
                if (std::exchange(seen[i], true))
                    return false;
                if (i < 3)
                    return stringOrSkip(texts[i]);
                return peek() == '[' ? array([&] { return node(links); }) : skipValue();
            }
            return skipValue();
        });
        const auto& [type, name, url] = texts;
        if (!ok)
            return false;
        if (type == QLatin1String("url")) {
            // A link has no children, as in collect(), so any gathered before its type was known
            // are dropped. With 5 links on entry and 2 from children, the list shrinks from 7 to 5
            // and then grows to 6.
            links.resize(firstChild);
            links.append({name, url});
        }
        return true;
    }

    template <typename Member> bool object(Member member) {
        // The key is a view into the JSON bytes, and member must consume exactly the value after
        // the colon, or the search for the next comma fails.
        return sequence('{', '}', [&] {
            QByteArrayView key;
            return rawString(key) && (skipBlanks(), take(':')) && (skipBlanks(), member(key));
        });
    }

    template <typename Element> bool array(Element element) { return sequence('[', ']', element); }

    // Entries between open and close, separated by commas.
    template <typename Entry> bool sequence(char open, char close, Entry entry) {
        if (!enter(open))
            return false;
        skipBlanks();
        if (take(close))
            return leave();
        // After a comma another entry is required, so "[1,]" fails: the closing bracket is no
        // value.
        for (;;) {
            if (!entry())
                return false;
            skipBlanks();
            if (take(close))
                return leave();
            if (!take(','))
                return false;
            skipBlanks();
        }
    }

    bool skipValue() {
        switch (peek()) {
        case '{':
            return object([this](QByteArrayView) { return skipValue(); });
        case '[':
            return array([this] { return skipValue(); });
        case '"': {
            QByteArrayView ignored;
            return rawString(ignored);
        }
        default:
            return literal();
        }
    }

    // A string as text; another value is passed over (the document reader would read it as no text either).
    bool stringOrSkip(QString& text) {
        if (peek() != '"')
            return skipValue();
        QByteArrayView raw;
        if (!rawString(raw))
            return false;
        // The flags describe the last string read, so they must be used before another rawString()
        // call.
        if (m_escaped)
            return unescape(raw, text);
        // Without bytes from 0x80 up the text is plain ASCII, which reads the same as Latin-1 and
        // needs no UTF-8 decoding.
        text = m_high ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
        return true;
    }

    // The bytes between the quotes, escapes left in; m_escaped tells whether there are any.
    bool rawString(QByteArrayView& raw) {
        if (!take('"'))
            return false;
        const qsizetype start = m_at;
        m_escaped = false;
        bool high = false;
        while (m_at < m_json.size()) {
            const auto c = static_cast<unsigned char>(m_json[m_at]);
            if (c == '"') {
                raw = m_json.sliced(start, m_at - start);
                ++m_at;
                m_high = high;
                return !high || raw.isValidUtf8();
            }
            high = high || c >= 0x80;
            if (c < 0x20)
                return false;
            // The byte after a backslash is stepped over unseen, so an escaped quote does not end
            // the string.
            if (c == '\\') {
                m_escaped = true;
                ++m_at;
            }
            ++m_at;
        }
        return false;
    }

    // The text of a string with escapes; its bytes are valid UTF-8 already.
    static bool unescape(QByteArrayView raw, QString& text) {
        QByteArray plain;
        plain.reserve(raw.size());
        QString result;
        // Plain bytes are collected and converted in runs, since a UTF-8 character may span
        // several bytes. A run breaks only at an escape, and a backslash is never part of a longer
        // character.
        const auto flush = [&]() {
            result += QString::fromUtf8(plain);
            plain.clear();
        };
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                plain += raw[i];
                continue;
            }
            if (++i == raw.size())
                return false;
            const char escape = raw[i];
            const char* simple = "\"\\/bfnrt";
            const char* meaning = "\"\\/\b\f\n\r\t";
            // The two strings correspond by position: "n" is at index 5 in simple, and index 5 of
            // meaning is the line feed. strchr also finds the terminating zero, hence the test for
            // a zero byte.
            if (const char* found = std::strchr(simple, escape); found && escape != 0) {
                plain += meaning[found - simple];
                continue;
            }
            // Here i stands on the "u", so the last of the four digits is at i + 4 and must still
            // lie inside the string.
            if (escape != 'u' || i + 4 >= raw.size())
                return false;
            char16_t unit = 0;
            for (const char digit : raw.sliced(i + 1, 4)) {
                const int value = digit >= '0' && digit <= '9'   ? digit - '0'
                                  : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                                  : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                                                                 : -1;
                if (value < 0)
                    return false;
                // The digits 00e9 give 0, 0, 14 and then 14 * 16 + 9 = 233, the letter é.
                unit = char16_t(unit * 16 + value);
            }
            flush();
            result += QChar(unit);
            i += 4;
        }
        flush();
        text = result;
        return true;
    }

    // true, false, null or a number, as JSON spells them.
    bool literal() {
        for (const char* word : {"true", "false", "null"})
            if (m_json.sliced(m_at).startsWith(word)) {
                m_at += qsizetype(std::strlen(word));
                return true;
            }
        const qsizetype start = m_at;
        take('-');
        if (!digits())
            return false;
        // JSON allows no leading zero: "01" has two digits and fails, "-0" passes. The test comes
        // before the fraction is read, so 0.5 is still measured as the single digit 0.
        if (m_json[start + (m_json[start] == '-' ? 1 : 0)] == '0' && m_at - start > (m_json[start] == '-' ? 2 : 1))
            return false;
        if (take('.') && !digits())
            return false;
        if (take('e') || take('E')) {
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        return true;
    }

    bool digits() {
        const qsizetype start = m_at;
        while (m_at < m_json.size() && m_json[m_at] >= '0' && m_json[m_at] <= '9')
            ++m_at;
        return m_at > start;
    }

    // The depth is not put back on failure, because a false result ends the whole scan.
    bool enter(char open) {
        if (++m_depth > kDeepest)
            return false;
        return take(open);
    }
    bool leave() {
        --m_depth;
        return true;
    }
    // A zero byte stands for the end of the text as well, which is why take() also checks the
    // position.
    char peek() const { return m_at < m_json.size() ? m_json[m_at] : '\0'; }
    bool take(char c) {
        if (peek() != c || m_at >= m_json.size())
            return false;
        ++m_at;
        return true;
    }
    void skipBlanks() {
        while (m_at < m_json.size() &&
               (m_json[m_at] == ' ' || m_json[m_at] == '\n' || m_json[m_at] == '\r' || m_json[m_at] == '\t'))
            ++m_at;
    }

    QByteArrayView m_json;
    qsizetype m_at = 0;
    int m_depth = 0;
    // Whether the last string read holds escapes, or bytes beyond ASCII.
    bool m_escaped = false;
    bool m_high = false;
};

// Links are appended depth first, in file order. Values of the wrong kind turn into empty text,
// objects or arrays, so a malformed node adds nothing instead of failing.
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
    if (QList<bookmarkline::Link> found; LinkScanner(json).scan(found))
        return found;
    // Reached whenever the scanner gave up, which does not yet mean damage: a key named twice, for
    // instance, is settled here.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw RuntimeError(rterr::InvalidFileFormat, QStringLiteral("The bookmark file ") + path +
                                                         QStringLiteral(" is damaged: ") + error.errorString() +
                                                         QStringLiteral(" at byte ") + QString::number(error.offset) +
                                                         kNothingImported);
    // Well-formed JSON without a "roots" object is refused, so that some other JSON file does not
    // pass for an empty set of bookmarks.
    const QJsonValue roots = document.object().value(QLatin1String("roots"));
    if (!roots.isObject())
        throw RuntimeError(rterr::InvalidFileFormat,
                           QStringLiteral("The bookmark file ") + path +
                               QStringLiteral(" holds no \"roots\" of a browser's bookmarks") + kNothingImported);
    QList<bookmarkline::Link> found;
    // The same names in the same order as kRootNames. A root that is absent reads as an empty
    // object and adds no links.
    for (const char* root : {"bookmark_bar", "other", "synced"})
        collect(roots.toObject().value(QLatin1String(root)).toObject(), found);
    return found;
}

} // namespace chromiumbookmarks
