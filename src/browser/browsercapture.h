#pragma once
// Takes the page that a running browser shows and offers it to the open category as a new item: asks the browser
// for its window information, cuts the reply into title and URL, hands them to the window's import function
// (which cleans them and runs the duplicate check), reloads the list on success and reports the outcome.

#include <QString>
#include <functional>

class ErrorLog;
class QLineEdit;
class SettingsStore;

class BrowserCapture {
public:
    // Cleans title and URL in place and offers them to the duplicate check; nonzero when the item was added.
    using Import = std::function<int(QString& title, QString& url)>;

    BrowserCapture(const SettingsStore& settings, ErrorLog& log, QLineEdit& replyBox, std::function<void()> reload);

    void fromNavigator(const Import& mfImportNNURL);
    void fromExplorer(const Import& mfImportMSURL);

private:
    struct Source;
    void capture(const Source& source, const Import& import);

    const SettingsStore& m_settings;
    ErrorLog& m_log;
    QLineEdit& m_replyBox;
    std::function<void()> m_reload;
};
