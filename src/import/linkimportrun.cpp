/*
 * Wraps an import's body in the steps before and after it, and counts the links the body passes to
 * offer(). m_notes points to a local of run(), so offer() and notes() may be called only while the
 * body runs. m_countsShown is shared by both sides: each counted link clears it, and showCounts()
 * makes the text again only when it is clear.
 */
#include "linkimportrun.h"

#include "importhost.h"
#include "importnotes.h"
#include "importprogress.h"

#include "store/itemintake.h"
#include "support/errorlog.h"
#include "support/runtimeerror.h"
#include "support/ui.h"

#include <QScopeGuard>

LinkImportRun::LinkImportRun(ImportHost& host, ItemIntake& intake, Ui& ui, ErrorLog& log, Source source)
    : m_host(host), m_intake(intake), m_ui(ui), m_log(log), m_source(std::move(source)) {
}

void LinkImportRun::setStatusLine(const QString& text, bool counts) {
    m_host.setStatusLine(text);
    m_countsShown = counts;
}

void LinkImportRun::showCounts() {
    if (!m_countsShown)
        setStatusLine(importprogress::counts(m_source.browser, m_imported, m_duplicates), true);
}

void LinkImportRun::run(const std::function<bool()>& body, const std::function<void(const RuntimeError&)>& failed) {
    m_host.letPendingEventsRun();
    m_ui.setBusy(true);
    setStatusLine(importprogress::starting(m_source.browser), false);
    ImportNotes notes(m_log);
    m_notes = &notes;
    const auto noNotes = qScopeGuard([this] { m_notes = nullptr; });
    try {
        // The items are written in blocks; the last one before the count is told.
        HeldItems heldItems(m_intake);
        if (!body()) {
            m_ui.setBusy(false);
            return;
        }
        // Ended inside the try, so that a failure while the last block is written reaches the
        // handlers below instead of being followed by a success message.
        heldItems.end();
    } catch (const RunStopped& stopped) {
        // Every further link would fail the same way: the run ends here, the window shows what the file holds.
        m_ui.setBusy(false);
        // Reloaded whatever the count says, unlike the normal end, which reloads only when
        // something was added.
        m_host.reloadOpenCategory();
        showCounts();
        notes.tellStopped(stopped, m_source.browser, m_imported, m_source.location);
        setStatusLine(QString(), false);
        return;
    } catch (const RuntimeError& error) {
        m_ui.setBusy(false);
        if (failed)
            failed(error);
        else
            m_log.gsLogError(error.number(), error.description(), m_source.location, true);
        return;
    }
    m_ui.setBusy(false);
    if (m_imported > 0)
        m_host.reloadOpenCategory();
    // Must come before the closing message, which is shown while the status line still holds the
    // final counts.
    showCounts();
    notes.tellEnd(importprogress::success(m_source.browser, m_imported), m_host.isAutoImport(), m_source.location);
    setStatusLine(QString(), false);
}

bool LinkImportRun::offer(QString title, QString url) {
    // An oversized link answers true: it is left out of both counts and the run goes on.
    if (m_notes->refusedForSize(title, url))
        return true;
    // A question the intake puts comes with the counts of the links before this one.
    if (m_source.import(m_intake, title, url, [this] { showCounts(); }) != 0) {
        ++m_imported;
    } else if (title.isEmpty() && url.isEmpty()) {
        // The import function works on these copies and signals a cancel by answering 0 with both
        // emptied; 0 with any text left means a duplicate. Items added before the cancel stay
        // counted, and run() still tells them at its end.
        setStatusLine(QString(), false);
        return false;
    } else {
        ++m_duplicates;
    }
    m_countsShown = false;
    if (m_host.progressDue())
        showCounts();
    return true;
}
