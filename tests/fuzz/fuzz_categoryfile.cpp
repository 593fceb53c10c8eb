// Any bytes read as a category file: every line becomes an item, and the file that a rewrite makes of those items
// reads back as the same items.

#include "fuzzcheck.h"

#include "store/itemline.h"
#include "support/textfile.h"

#include <QList>

namespace {
QList<ItemRow> itemsOf(const QByteArray& file) {
    QList<ItemRow> items;
    for (const QString& line : textfile::decodeLines(file))
        items.append(itemline::parse(line));
    return items;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<ItemRow> items = itemsOf(fuzz::bytes(data, size));
    QByteArray rewritten;
    for (const ItemRow& item : items)
        rewritten += textfile::encodeLine(itemline::format(item));
    FUZZ_CHECK(itemsOf(rewritten) == items);
    return 0;
}
