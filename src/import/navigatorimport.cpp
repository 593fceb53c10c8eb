#include "navigatorimport.h"

#include "bookmarkstore.h"
#include "importhost.h"
#include "importprogress.h"

#include "store/settingsstore.h"
#include "support/errorlog.h"
#include "support/runtimeerror.h"
#include "support/ui.h"

namespace {
const QString kLocation = QStringLiteral("frmItemsList.mnuPBookNN_click");
} // namespace

NavigatorImport::NavigatorImport(ImportHost& host, const SettingsStore& settings, Ui& ui, ErrorLog& log)
    : m_host(host), m_settings(settings), m_ui(ui), m_log(log) {
}

void NavigatorImport::msCheckForNNURL() {
    const QString& browser = importprogress::navigator;
    m_host.letPendingEventsRun();
    m_ui.setBusy(true);
    m_host.setStatusLine(importprogress::starting(browser));
    // Counts beyond 32,767 are ordinary for today's bookmark files.
    int imported = 0;
    int duplicates = 0;
    try {
        const QString path =
            m_settings.read(settings::system, QStringLiteral("sys_NN_bkmrk"), QStringLiteral("bookmark.htm"));
        // Read before the first link goes in: a damaged store adds nothing.
        const BookmarkStore store(path);
        // The items are written in blocks; the last one before the count is told.
        HeldItems heldItems(m_host);
        store.forEachLink([&](bookmarkline::Link& link) {
            // A link without a URL is nothing to keep, and its refusal could not be told from the user's Cancel.
            if (link.url.isEmpty())
                return true;
            if (m_host.mfImportNNURL(link.title, link.url) != 0) {
                ++imported;
            } else if (link.title.isEmpty() && link.url.isEmpty()) {
                m_host.setStatusLine(QString());
                return false;
            } else {
                ++duplicates;
            }
            m_host.setStatusLine(importprogress::counts(browser, imported, duplicates));
            return true;
        });
        heldItems.end();
    } catch (const RuntimeError& error) {
        // The status line keeps its text, and whatever was added before stays.
        m_ui.setBusy(false);
        if (error.number() == rterr::FileNotFound)
            m_log.gsLogError(0,
                             QStringLiteral("Can't find Netscape Navigator bookmark information.  Please check your "
                                            "setup."),
                             kLocation, true);
        else
            m_log.gsLogError(error.number(), error.description(), kLocation, true);
        // Writing the last block failed: the window shows what the file holds.
        if (imported > 0)
            m_host.reloadOpenCategory();
        return;
    }
    m_ui.setBusy(false);
    if (imported > 0)
        m_host.reloadOpenCategory();
    if (!m_host.isAutoImport())
        m_log.gsLogError(0, importprogress::success(browser, imported), kLocation, true);
    m_host.setStatusLine(QString());
}
