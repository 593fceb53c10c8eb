/*
 * Shows an address by first asking a running browser over a DDE conversation and, when none
 * answers, starting the browser program at the path from the settings. showInRunning keeps the two
 * cases apart: false means nobody answered, an exception means the conversation failed in another
 * way. The public methods differ mainly in which failures they log, show in a box or let through
 * to the caller.
 */
#include "browserloader.h"

#include "browser/browserstarter.h"
#include "browser/ddelink.h"
#include "store/settingsstore.h"
#include "support/errorlog.h"
#include "support/product.h"
#include "support/runtimeerror.h"
#include "support/ui.h"

#include <QLineEdit>

namespace {
QString openURLService(BrowserLoader::Browser browser) {
    return browser == BrowserLoader::Browser::Explorer ? QStringLiteral("iexplore|WWW_OpenURL")
                                                       : QStringLiteral("netscape|WWW_OpenURL");
}

QString openURLItem(const QString& url) {
    return url + QStringLiteral(",,-1");
}
} // namespace

BrowserLoader::BrowserLoader(const SettingsStore& settings, ErrorLog& log, Ui& ui, QLineEdit& replyBox)
    : m_settings(settings), m_log(log), m_ui(ui), m_replyBox(replyBox) {
}

QString BrowserLoader::noDefaultBrowserMessage() {
    return QStringLiteral("System Error -- No default browser.  Please contact tech support.");
}

QString BrowserLoader::homePage() const {
    return m_settings.read(settings::browsers, browsersettings::homePageKey, product::homePageUrl);
}

// browser is written only when the result is true. Callers pass an uninitialised variable, so they
// must test the result before using it.
bool BrowserLoader::defaultBrowser(Browser& browser) const {
    const QString value = m_settings.read(settings::browsers, QStringLiteral("Default Browser"));
    if (value == QStringLiteral("1"))
        browser = Browser::Navigator;
    else if (value == QStringLiteral("2"))
        browser = Browser::Explorer;
    else
        return false;
    return true;
}

QString BrowserLoader::pathOf(Browser browser) const {
    return m_settings.read(settings::browsers,
                           browser == Browser::Explorer ? QStringLiteral("MSIEPath") : QStringLiteral("NNPath"));
}

bool BrowserLoader::showInRunning(Browser browser, const QString& url, bool passOverRefusal) {
    try {
        DdeLink(m_settings).exchange(openURLService(browser), openURLItem(url), passOverRefusal);
        // Reached only when exchange did not throw, so a failed conversation leaves the box's text
        // as it was.
        m_replyBox.clear();
        return true;
    } catch (const RuntimeError& error) {
        // Only a missing answer becomes false, because callers react to false by starting a
        // browser. Any other error means something did go wrong in the conversation and must not
        // lead to a start.
        if (error.number() != rterr::NoDdeAnswer)
            throw;
        return false;
    }
}

void BrowserLoader::load(Browser browser, const QString& url) {
    const bool explorer = browser == Browser::Explorer;
    bool shown = false;
    try {
        // The last argument passes over a refusal for Explorer only. Just the conversation is
        // inside the try, so an error from the start below reaches the caller unlogged.
        shown = showInRunning(browser, url, explorer);
    } catch (const RuntimeError& error) {
        m_log.gsLogError(error.number(), error.description(),
                         explorer ? QStringLiteral("frmItemsList.mnuPLMS_click")
                                  : QStringLiteral("frmItemsList.mnuPLNN_click"),
                         true);
        // Without this return, shown would still be false and the logged failure would be followed
        // by a browser start.
        return;
    }
    if (!shown)
        browserstarter::start(pathOf(browser), url);
}

void BrowserLoader::loadIntoDefault(const QString& url) {
    Browser browser;
    if (!defaultBrowser(browser))
        throw RuntimeError(0, noDefaultBrowserMessage());
    load(browser, url);
}

void BrowserLoader::openHomePage() {
    Browser browser;
    if (!defaultBrowser(browser)) {
        m_log.gsLogError(0, noDefaultBrowserMessage(), QStringLiteral("frmItemsList.msLoadIntoDefault"), true);
        return;
    }
    const QString address = homePage();
    // Unlike load, this passes false for Explorer too and has no try around it, so a refusal is
    // not passed over.
    if (!showInRunning(browser, address, false))
        browserstarter::start(pathOf(browser), address);
}

void BrowserLoader::start(Browser browser) {
    try {
        browserstarter::start(pathOf(browser));
    } catch (const RuntimeError& error) {
        m_ui.messageBox(error.description(), Ui::Buttons::Ok, Ui::Icon::None, product::name);
    }
}
