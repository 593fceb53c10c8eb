#include "browsercapture.h"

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
    QString successMessage;
    QString notRunningMessage;
    QString location;
    QString notRunningLocation;
    bool firefoxSession = false;
};

BrowserCapture::BrowserCapture(const SettingsStore& settings, ErrorLog& log, QLineEdit& replyBox,
                               std::function<void()> reload, std::function<BrowserFinder()> browsers)
    : m_settings(settings), m_log(log), m_replyBox(replyBox), m_reload(std::move(reload)),
      m_browsers(std::move(browsers)) {
}

void BrowserCapture::fromNavigator(const Import& mfImportNNURL) {
    static const Source navigator{
        QStringLiteral("NETSCAPE|WWW_GetWindowInfo"),
        QStringLiteral("-1"),
        &windowinforeply::cutNavigator,
        QStringLiteral("URL imported successfully from Netscape Navigator."),
        QStringLiteral("Netscape Navigator is not currently running.  You can not import the current URL of a "
                       "browser that is not currently running."),
        QStringLiteral("frmItemsList.mnuPImpNN_Click"),
        QStringLiteral("frmItemsList.mnuPimpNN_Click"),
        true,
    };
    capture(navigator, mfImportNNURL);
}

void BrowserCapture::fromExplorer(const Import& mfImportMSURL) {
    static const Source explorer{
        QStringLiteral("iexplore|WWW_GetWindowInfo"),
        QStringLiteral("DoGetWindowInfo"),
        &windowinforeply::cutExplorer,
        QStringLiteral("URL imported successfully from MS Internet Explorer."),
        QStringLiteral("Internet Explorer is not currently running.  You can not import the current URL of a "
                       "browser that is not currently running."),
        QStringLiteral("frmItemsList.mnuPImpMS_Click"),
        QStringLiteral("frmItemsList.mnuPimpMS_Click"),
    };
    capture(explorer, mfImportMSURL);
}

void BrowserCapture::capture(const Source& source, const Import& import) {
    try {
        const QString note = ask(source);
        windowinforeply::Page page = source.cut(m_replyBox.text());
        m_replyBox.clear();
        if (import(page.title, page.url) != 0) {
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
        if (error.number() == rterr::NoDdeAnswer)
            m_log.gsLogError(0, source.notRunningMessage, source.notRunningLocation, true);
        else
            m_log.gsLogError(error.number(), error.description(), source.location, true);
    }
}

QString BrowserCapture::ask(const Source& source) {
    try {
        DdeLink(m_settings, m_replyBox).exchange(source.service, source.item);
        return QString();
    } catch (const RuntimeError& error) {
        const FirefoxSession session(m_browsers().firefoxProfiles());
        if (error.number() != rterr::NoDdeAnswer || !source.firefoxSession || !session.isRunning())
            throw;
        // The same reply the add-on's host would give, so that the page is cut and cleaned the same way.
        const FirefoxSession::Page page = session.shownPage();
        m_replyBox.setText(hostreply::windowInfo(hostreply::Application::Navigator, page.url, page.title));
        // One line: the report is also a line of the error log.
        return QStringLiteral(" %1's add-on did not answer, so the page was read as Firefox last saved it (it saves "
                              "its open pages every 15 seconds).")
            .arg(product::name);
    }
}
