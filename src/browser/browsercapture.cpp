#include "browsercapture.h"

#include "browser/browseritems.h"
#include "browser/ddelink.h"
#include "browser/windowinforeply.h"
#include "support/errorlog.h"
#include "support/runtimeerror.h"

#include <QLineEdit>

// What differs between the two browsers: the request, the cut, and the words of the reports.
struct BrowserCapture::Source {
    QString service;
    QString item;
    windowinforeply::Page (*cut)(const QString&);
    int (*import)(ItemIntake&, QString&, QString&, const std::function<void()>&);
    QString successMessage;
    QString notRunningMessage;
    QString location;
    QString notRunningLocation;
};

BrowserCapture::BrowserCapture(const SettingsStore& settings, ErrorLog& log, ItemIntake& intake, QLineEdit& replyBox,
                               std::function<void()> reload)
    : m_settings(settings), m_log(log), m_intake(intake), m_replyBox(replyBox), m_reload(std::move(reload)) {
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
        const QString reply = DdeLink(m_settings).exchange(source.service, source.item);
        windowinforeply::Page page = source.cut(reply);
        m_replyBox.clear();
        if (source.import(m_intake, page.title, page.url, {}) != 0) {
            m_reload();
            m_log.gsLogError(0, source.successMessage, source.location, true);
        } else {
            m_log.gsLogError(0, QStringLiteral("URL not imported -- duplicate entry."), source.location, true);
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
