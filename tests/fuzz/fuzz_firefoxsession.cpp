// Any bytes as a Firefox session file: read as Mozilla's LZ4 file only when the header and the block agree on the
// length, and what is read yields a page that may be kept or a run-time error, never a crash.

#include "fuzzcheck.h"

#include "browser/firefoxsession.h"
#include "support/runtimeerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    // The input both as a whole file and as the JSON inside one.
    for (const std::optional<QByteArray>& json :
         {FirefoxSession::decompress(bytes), std::optional<QByteArray>(bytes)}) {
        if (!json)
            continue;
        try {
            const FirefoxSession::Page page = FirefoxSession::selectedPage(*json);
            FUZZ_CHECK(!page.url.trimmed().isEmpty() && !page.title.isEmpty());
        } catch (const RuntimeError& error) {
            FUZZ_CHECK(error.number() == rterr::DdeRefused || error.number() == rterr::DdeBadReply);
        }
    }
    return 0;
}
