#include "windowinforeply.h"

#include "support/runtimeerror.h"

namespace {
// Position of the first comma counted from 0; raises when there is none or the reply is too short around it.
qsizetype commaOf(const QString& reply, qsizetype shortestBefore, qsizetype shortestAfter) {
    const qsizetype comma = reply.indexOf(u',');
    if (comma < shortestBefore || reply.size() - comma - 1 < shortestAfter)
        throw RuntimeError(rterr::InvalidProcedureCall);
    return comma;
}
} // namespace

namespace windowinforeply {

Page cutNavigator(const QString& reply) {
    // "url","title": the URL between the quotes before the comma; the title from after the comma and its opening
    // quote, less its closing quote; of a "Program - [Page]" title only what follows the first "[", less the "]".
    const qsizetype comma = commaOf(reply, 2, 2);
    Page page;
    page.url = reply.mid(1, comma - 2);
    QString title = reply.mid(comma + 2).chopped(1);
    const qsizetype bracket = title.indexOf(u'[');
    if (bracket >= 0)
        title = title.mid(bracket + 1);
    if (title.isEmpty())
        throw RuntimeError(rterr::InvalidProcedureCall);
    page.title = title.chopped(1);
    return page;
}

Page cutExplorer(const QString& reply) {
    // "url","title",...: the URL inside the quotes before the comma; the title inside the quotes after it, up to
    // the first quote that remains.
    const qsizetype comma = commaOf(reply, 2, 2);
    Page page;
    page.url = reply.left(comma).mid(1).chopped(1);
    const QString rest = reply.mid(comma + 1);
    const QString title = rest.mid(1).chopped(1);
    const qsizetype quote = title.indexOf(u'"');
    page.title = quote >= 0 ? title.left(quote) : title;
    return page;
}

} // namespace windowinforeply
