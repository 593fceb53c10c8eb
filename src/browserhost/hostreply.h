#pragma once
// What a host answers for its browser: the window information in the form each application's callers cut, with a
// URL's "," and """ percent-encoded and a title's """ written as "'", so that the cut never stops inside them;
// and which pages are no page to keep.

#include <QString>

namespace hostreply {
enum class Application { Navigator, Explorer };

// The application name a host answers for: "netscape" or "iexplore".
QString applicationName(Application application);
// "URL,,-1" (or "URL,...") as the program sends it to show a URL: the URL.
QString addressOfOpenItem(const QString& item);
// Why a page shown at url cannot be taken as an item (none, a new tab, a browser's own page); empty when it can.
QString refusalOf(const QString& url);
// "<URL>","Netscape - [<title>]" for Navigator, "<URL>","<title>" for Internet Explorer.
QString windowInfo(Application application, const QString& url, const QString& title);
} // namespace hostreply
