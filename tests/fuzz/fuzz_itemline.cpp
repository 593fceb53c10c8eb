// Any text read as an item line: the line written from its cells reads back as the same cells, and is written
// again unchanged.

#include "fuzzcheck.h"

#include "store/itemline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::text(data, size);
    const ItemRow row = itemline::parse(text);
    const QString written = itemline::format(row);
    const ItemRow reread = itemline::parse(written);
    FUZZ_CHECK(reread == row);
    FUZZ_CHECK(itemline::format(reread) == written);
    return 0;
}
