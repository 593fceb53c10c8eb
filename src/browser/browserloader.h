#pragma once
// Puts a web page in front of the user: an address into Navigator, Internet Explorer or the default browser
// through a running browser, or a browser started with it when none runs; a browser started on its own; the
// maker's home page. Reads the "Browsers" settings afresh at every use.

#include <QString>

class ErrorLog;
class QLineEdit;
class SettingsStore;
class Ui;

namespace browsersettings {
// Section "Browsers", key "HomePage": the maker's home page that the home-page link opens.
inline const QString homePageKey = QStringLiteral("HomePage");
} // namespace browsersettings

class BrowserLoader {
public:
    enum class Browser { Navigator, Explorer };

    BrowserLoader(const SettingsStore& settings, ErrorLog& log, Ui& ui, QLineEdit& replyBox);

    // Shows url in the browser. Not running: it is started with url. A failure of the conversation (apart from
    // Internet Explorer's refusal, which is passed over) is reported under the command's own location; a failed
    // start raises its RuntimeError to the caller.
    void load(Browser browser, const QString& url);
    // Loads url into the default browser; raises RuntimeError 0 with the message when none is set.
    void loadIntoDefault(const QString& url);
    // The home page in the default browser, started with it when not running. No default browser is reported as
    // loading into the default browser reports it; every other failure raises to the caller.
    void openHomePage();
    // Starts the browser without an address; a failure is shown in a box of its own, no beep, no log line.
    void start(Browser browser);

    QString homePage() const;
    static QString noDefaultBrowserMessage();

private:
    // "1" Navigator, "2" Internet Explorer; false for any other value.
    bool defaultBrowser(Browser& browser) const;
    QString pathOf(Browser browser) const;
    // Shows the address in a running browser; false when none answers. Any other failure is raised.
    bool showInRunning(Browser browser, const QString& url, bool passOverRefusal);

    const SettingsStore& m_settings;
    ErrorLog& m_log;
    Ui& m_ui;
    QLineEdit& m_replyBox;
};
