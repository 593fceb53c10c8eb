#pragma once
// Cuts a running browser's window information (the page's URL in double quotes, a comma, the window title in double
// quotes, and for Internet Explorer perhaps more) into the page's title and URL, each browser by its own rule.

#include <QString>

namespace windowinforeply {
struct Page {
    QString title;
    QString url;
};
// Raise RuntimeError 5 for a reply without a comma (an empty one included) or too short for the cuts.
Page cutNavigator(const QString& reply);
Page cutExplorer(const QString& reply);
} // namespace windowinforeply
