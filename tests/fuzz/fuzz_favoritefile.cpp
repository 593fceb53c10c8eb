// Any bytes as a favorite: the first line stands for the file's name, every line for its text. The URL is taken
// from a line without the characters it must not hold, and what the import makes of the favorite is a whole item
// line.

#include "fuzzcheck.h"

#include "browser/browseritemcleaning.h"
#include "import/favoritefile.h"
#include "support/textfile.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines = textfile::decodeLines(fuzz::bytes(data, size));
    const QString title = favoritefile::title(lines.value(0));
    const QString url = favoritefile::url(lines);
    for (const QChar c : {u'!', u',', u'\'', u'\r', u'\n'})
        FUZZ_CHECK(!url.contains(c));
    const bool keyed =
        std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.contains(u"URL="); });
    FUZZ_CHECK(keyed || url.isEmpty());
    fuzz::checkStorable(browseritemcleaning::explorerTitle(title), browseritemcleaning::url(url));
    return 0;
}
