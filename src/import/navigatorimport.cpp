#include "navigatorimport.h"

#include "bookmarkstore.h"
#include "importprogress.h"
#include "linkimportrun.h"

#include "browser/browseritems.h"
#include "store/settingsstore.h"
#include "support/errorlog.h"
#include "support/runtimeerror.h"
#include "support/ui.h"

namespace {
const QString kLocation = QStringLiteral("frmItemsList.mnuPBookNN_click");
} // namespace

NavigatorImport::NavigatorImport(ImportHost& host, ItemIntake& intake, const SettingsStore& settings, Ui& ui,
                                 ErrorLog& log)
    : m_host(host), m_intake(intake), m_settings(settings), m_ui(ui), m_log(log) {
}

void NavigatorImport::msCheckForNNURL() {
    LinkImportRun run(m_host, m_intake, m_ui, m_log,
                      {importprogress::navigator, kLocation, &browseritems::mfImportNNURL});
    const auto body = [&] {
        const QString path =
            m_settings.read(settings::system, QStringLiteral("sys_NN_bkmrk"), QStringLiteral("bookmark.htm"));
        // Read before the first link goes in: a damaged store adds nothing.
        const BookmarkStore store(path);
        store.forEachLink([&](bookmarkline::Link& link) {
            // A link without a URL is nothing to keep, and its refusal could not be told from the user's Cancel.
            return link.url.isEmpty() || run.offer(link.title, link.url);
        });
        return true;
    };
    run.run(body, [this](const RuntimeError& error) {
        if (error.number() == rterr::FileNotFound)
            m_log.gsLogError(0,
                             QStringLiteral("Can't find Netscape Navigator bookmark information.  Please check your "
                                            "setup."),
                             kLocation, true);
        else
            m_log.gsLogError(error.number(), error.description(), kLocation, true);
    });
}
