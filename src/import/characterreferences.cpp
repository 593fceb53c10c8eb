#include "characterreferences.h"

#include <optional>

namespace {
// The character of a reference's body (what stands between "&" and ";"), when it names one.
std::optional<char32_t> referenced(QStringView body) {
    static const struct {
        QStringView name;
        char32_t character;
    } kNames[] = {{u"amp", U'&'}, {u"lt", U'<'}, {u"gt", U'>'}, {u"quot", U'"'}, {u"apos", U'\''}};
    for (const auto& named : kNames)
        if (body == named.name)
            return named.character;
    if (body.size() < 2 || body.front() != u'#')
        return std::nullopt;
    const bool hex = body[1] == u'x' || body[1] == u'X';
    const QStringView digits = body.sliced(hex ? 2 : 1);
    // Eight digits reach past the last character; more would only risk an overflow.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    bool ok = false;
    const uint code = digits.toUInt(&ok, hex ? 16 : 10);
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    // toUInt takes a sign or blanks; a reference has digits only.
    for (const QChar c : digits)
        if (!(c.isDigit() || (hex && QStringView(u"abcdefABCDEF").contains(c))))
            return std::nullopt;
    return char32_t(code);
}
} // namespace

namespace characterreferences {

QString decode(QStringView text) {
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text.toString();
    QString decoded;
    decoded.reserve(text.size());
    qsizetype done = 0;
    while (amp >= 0) {
        // The longest reference taken is "&#x10FFFF;"-sized with room for leading zeros.
        const qsizetype end = text.indexOf(u';', amp + 1);
        std::optional<char32_t> character;
        if (end > amp && end - amp <= 11)
            character = referenced(text.sliced(amp + 1, end - amp - 1));
        if (!character) {
            amp = text.indexOf(u'&', amp + 1);
            continue;
        }
        decoded += text.sliced(done, amp - done);
        decoded += QString::fromUcs4(&*character, 1);
        done = end + 1;
        amp = text.indexOf(u'&', done);
    }
    decoded += text.sliced(done);
    return decoded;
}

} // namespace characterreferences
