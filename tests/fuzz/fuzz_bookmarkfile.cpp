// Any bytes as a browser's bookmark file: each line's link is cut from the line itself, and what the import makes
// of it, its character references decoded, is a whole item line.

#include "fuzzcheck.h"

#include "browser/browseritemcleaning.h"
#include "import/bookmarkline.h"
#include "import/characterreferences.h"
#include "support/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const QString& line : textfile::decodeLines(fuzz::bytes(data, size))) {
        const std::optional<bookmarkline::Link> link = bookmarkline::parse(line);
        if (!link)
            continue;
        // The URL after the marker, and the title not before the URL (the tag's ">" is looked for from the URL's
        // start, so the two may overlap).
        const qsizetype marker = line.indexOf(u"<A HREF=");
        FUZZ_CHECK(marker >= 0);
        const qsizetype url = line.indexOf(link->url, marker);
        FUZZ_CHECK(url >= 0);
        FUZZ_CHECK(line.indexOf(link->title, url) >= 0);
        fuzz::checkStorable(browseritemcleaning::navigatorTitle(link->title), browseritemcleaning::url(link->url));
        // Decoding the references never lengthens a text, and what it makes is stored whole as well.
        const QString decodedTitle = characterreferences::decode(link->title);
        const QString decodedURL = characterreferences::decode(link->url);
        FUZZ_CHECK(decodedTitle.size() <= link->title.size() && decodedURL.size() <= link->url.size());
        fuzz::checkStorable(browseritemcleaning::navigatorTitle(decodedTitle), browseritemcleaning::url(decodedURL));
    }
    return 0;
}
