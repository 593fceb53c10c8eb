#pragma once
// What the fuzz targets share: a property check that stops the run, so that libFuzzer keeps the input that broke
// it, the bytes of an input as Qt types, and the check that a cleaned title and URL make a whole item line.

#include "store/itemline.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace fuzz {
inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
inline QString text(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A title and URL as an import stores them: neither holds what would end a field or the line, and the new item's
// line reads back as the same cells.
inline void checkStorable(const QString& title, const QString& url) {
    for (const QString& text : {title, url})
        FUZZ_CHECK(!text.contains(u'!') && !text.contains(u'\r') && !text.contains(u'\n'));
    const QString stamp = QStringLiteral("2001-02-03 04:05:06");
    FUZZ_CHECK(itemline::parse(itemline::newLine(title, url, stamp, stamp)) == (ItemRow{title, url, stamp, stamp, {}}));
}
} // namespace fuzz
