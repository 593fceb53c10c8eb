#pragma once
// Takes the page that a running browser shows and offers it to the open category as a new item: asks the browser
// for its window information, cuts the reply into title and URL, hands them to the window's import function
// (which cleans them and runs the duplicate check), reloads the list on success and reports the outcome. When no
// add-on answers for Firefox, its page is read from the session file Firefox saves.

#include "browser/browserfinder.h"

#include <QString>
#include <functional>

class ErrorLog;
class QLineEdit;
class SettingsStore;

class BrowserCapture {
public:
    // Cleans title and URL in place and offers them to the duplicate check; nonzero when the item was added.
    using Import = std::function<int(QString& title, QString& url)>;

    // browsers: where the user's Firefox keeps its profiles.
    BrowserCapture(const SettingsStore& settings, ErrorLog& log, QLineEdit& replyBox, std::function<void()> reload,
                   std::function<BrowserFinder()> browsers);

    void fromNavigator(const Import& mfImportNNURL);
    void fromExplorer(const Import& mfImportMSURL);

private:
    struct Source;
    void capture(const Source& source, const Import& import);
    // Asks the browser; for Navigator with no one answering, reads Firefox's session instead and returns the note
    // that says so.
    QString ask(const Source& source);

    const SettingsStore& m_settings;
    ErrorLog& m_log;
    QLineEdit& m_replyBox;
    std::function<void()> m_reload;
    std::function<BrowserFinder()> m_browsers;
};
