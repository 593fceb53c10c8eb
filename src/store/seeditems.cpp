/*
 * Builds two item lines as text and hands them back as a list, writing nothing itself. The wording
 * changes only the home page's description. Both lines go through one helper, which stamps them
 * from the given clock.
 */
#include "seeditems.h"

#include "itemline.h"
#include "support/clock.h"
#include "support/product.h"

namespace {
QString seedLine(const QString& title, const QString& url, const QString& description, Clock& clock) {
    // Two separate statements fix the order of the reads: the entered stamp is taken first.
    const QString entered = itemline::dateStamp(clock.now());
    const QString modified = itemline::dateStamp(clock.now());
    // Seed lines end after the description, without the closing "!".
    return itemline::newLine(title, url, entered, modified).chopped(1) + QStringLiteral("!,!") + description;
}
} // namespace

namespace seeditems {

QStringList lines(Wording wording, Clock& clock) {
    const QString homeDescription =
        wording == Wording::FirstRun
            ? QStringLiteral("Welcome to Vantorel.  Tarnwick Software makes small tools for people who live on the "
                             "web.  Visit our home page for news  updates and support.")
            : QStringLiteral("Tarnwick Software's home page: news about Vantorel and our other tools  updates and "
                             "product support.");
    // A braced list is evaluated left to right, so the clock is read four times, the home page's
    // two stamps before the catalogue's.
    return {
        seedLine(product::maker + QStringLiteral(" Home Page"), product::homePageUrl, homeDescription, clock),
        seedLine(product::maker + QStringLiteral(" Online Catalogue"), product::catalogueUrl,
                 QStringLiteral("The Tarnwick Software catalogue: every program we make  with prices and ordering "
                                "information."),
                 clock),
    };
}

} // namespace seeditems
