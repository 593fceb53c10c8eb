/*
 * Cleans a page's title and URL in the caller's own strings, then hands those same strings to the
 * intake; the two functions differ only in the title rules and in the location name they pass
 * along.
 */
#include "browseritems.h"

#include "browseritemcleaning.h"

#include "store/itemintake.h"

namespace browseritems {

int mfImportNNURL(ItemIntake& intake, QString& Title, QString& URL, const std::function<void()>& beforeBox) {
    Title = browseritemcleaning::navigatorTitle(Title);
    URL = browseritemcleaning::url(URL);
    return intake.addFromRun(Title, URL, QStringLiteral("frmItemsList.mfImportNNURL"), beforeBox);
}

int mfImportMSURL(ItemIntake& intake, QString& Title, QString& URL, const std::function<void()>& beforeBox) {
    Title = browseritemcleaning::explorerTitle(Title);
    URL = browseritemcleaning::url(URL);
    return intake.addFromRun(Title, URL, QStringLiteral("frmItemsList.mfImportMSURL"), beforeBox);
}

} // namespace browseritems
