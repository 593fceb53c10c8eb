/*
 * Runs one import of the page a browser shows. Each public entry hands capture a constant Source
 * record holding the request, the cutter, the import function and the report texts, so both
 * browsers take the same path. capture gets a reply from ask, cuts it, imports the page and logs
 * the outcome. Errors travel as exceptions and end in capture, except that ask may replace a
 * missing answer with a reply built from Firefox's session.
 */
#include "browsercapture.h"

#include "browser/browseritems.h"
#include "browser/ddelink.h"
#include "browser/firefoxsession.h"
#include "browser/windowinforeply.h"
#include "browserhost/hostreply.h"
#include "support/errorlog.h"
#include "support/product.h"
#include "support/runtimeerror.h"

#include <QLineEdit>

// What differs between the two browsers: the request, the cut, and the words of the reports.
struct BrowserCapture::Source {
    QString service;
    QString item;
    windowinforeply::Page (*cut)(const QString&);
    // capture reports 0 as a duplicate entry and any other result as success. Title and URL go in
    // by non-const reference, so they must be variables.
    int (*import)(ItemIntake&, QString&, QString&, const std::function<void()>&);
    QString successMessage;
    QString notRunningMessage;
    QString location;
    QString notRunningLocation;
    // Stands last because the records are filled by position: fromExplorer leaves it out and so
    // gets false.
    bool firefoxSession = false;
};

BrowserCapture::BrowserCapture(const SettingsStore& settings, ErrorLog& log, ItemIntake& intake, QLineEdit& replyBox,
                               std::function<void()> reload, std::function<BrowserFinder()> browsers)
    : m_settings(settings), m_log(log), m_intake(intake), m_replyBox(replyBox), m_reload(std::move(reload)),
      m_browsers(std::move(browsers)) {
}

void BrowserCapture::fromNavigator() {
    static const Source navigator{
        QStringLiteral("NETSCAPE|WWW_GetWindowInfo"),
        QStringLiteral("-1"),
        &windowinforeply::cutNavigator,
        &browseritems::mfImportNNURL,
        QStringLiteral("URL imported successfully from Netscape Navigator."),
        QStringLiteral("Netscape Navigator is not currently running.  You can not import the current URL of a "
                       "browser that is not currently running."),
        QStringLiteral("frmItemsList.mnuPImpNN_Click"),
        QStringLiteral("frmItemsList.mnuPimpNN_Click"),
        true,
    };
    capture(navigator);
}

void BrowserCapture::fromExplorer() {
    static const Source explorer{
        QStringLiteral("iexplore|WWW_GetWindowInfo"),
        QStringLiteral("DoGetWindowInfo"),
        &windowinforeply::cutExplorer,
        &browseritems::mfImportMSURL,
        QStringLiteral("URL imported successfully from MS Internet Explorer."),
        QStringLiteral("Internet Explorer is not currently running.  You can not import the current URL of a "
                       "browser that is not currently running."),
        QStringLiteral("frmItemsList.mnuPImpMS_Click"),
        QStringLiteral("frmItemsList.mnuPimpMS_Click"),
    };
    capture(explorer);
}

void BrowserCapture::capture(const Source& source) {
    try {
        QString note;
        const QString reply = ask(source, note);
        windowinforeply::Page page = source.cut(reply);
        // Reached only when ask and cut did not throw, so after a failed conversation this line
        // leaves the box alone.
        m_replyBox.clear();
        if (source.import(m_intake, page.title, page.url, {}) != 0) {
            m_reload();
            m_log.gsLogError(0, source.successMessage + note, source.location, true);
        } else {
            m_log.gsLogError(0, QStringLiteral("URL not imported -- duplicate entry.") + note, source.location, true);
        }
    } catch (const RunStopped& stopped) {
        // The item never reached the file: the failure is told once, and the window shows what the file holds.
        m_reload();
        m_log.gsLogError(stopped.error().number(), stopped.error().description(), source.location, true);
    } catch (const RuntimeError& error) {
        // A missing answer is told with number 0 and the browser's own "not running" text and
        // location; other errors keep their number and description.
        if (error.number() == rterr::NoDdeAnswer)
            m_log.gsLogError(0, source.notRunningMessage, source.notRunningLocation, true);
        else
            m_log.gsLogError(error.number(), error.description(), source.location, true);
    }
}

QString BrowserCapture::ask(const Source& source, QString& note) {
    try {
        return DdeLink(m_settings).exchange(source.service, source.item);
    } catch (const RuntimeError& error) {
        // Any other error, or a browser without a session to fall back on, goes on to capture
        // unchanged.
        if (error.number() != rterr::NoDdeAnswer || !source.firefoxSession)
            throw;
        // The finder is asked for only here, so a browser that answers costs no search of the
        // disk.
        const FirefoxSession session(m_browsers().firefoxProfiles());
        // Still inside the handler, so this rethrows the original NoDdeAnswer and capture reports
        // the browser as not running.
        if (!session.isRunning())
            throw;
        // The same reply the add-on's host would give, so that the page is cut and cleaned the same way.
        const FirefoxSession::Page page = session.shownPage();
        // One line: the report is also a line of the error log.
        note = QStringLiteral(" %1's add-on did not answer, so the page was read as Firefox last saved it (it saves "
                              "its open pages every 15 seconds).")
                   .arg(product::name);
        return hostreply::windowInfo(hostreply::Application::Navigator, page.url, page.title);
    }
}
