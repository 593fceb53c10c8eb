#pragma once
// Takes the page that a running browser shows and offers it to the open category as a new item: asks the browser
// for its window information, cuts the reply into title and URL, cleans them by the browser's rules and hands them
// to the intake, reloads the list on success and reports the outcome. When no add-on answers for Firefox, its page
// is read from the session file Firefox saves.

#include "browser/browserfinder.h"

#include <QString>
#include <functional>

class ErrorLog;
class ItemIntake;
class QLineEdit;
class SettingsStore;

class BrowserCapture {
public:
    // replyBox: the search box, which carries every conversation with a browser and is emptied after one.
    // browsers: where the user's Firefox keeps its profiles.
    BrowserCapture(const SettingsStore& settings, ErrorLog& log, ItemIntake& intake, QLineEdit& replyBox,
                   std::function<void()> reload, std::function<BrowserFinder()> browsers);

    void fromNavigator();
    void fromExplorer();

private:
    struct Source;
    void capture(const Source& source);
    // The browser's reply; for Navigator with no one answering, the reply made from Firefox's session instead, and
    // then note says so.
    QString ask(const Source& source, QString& note);

    const SettingsStore& m_settings;
    ErrorLog& m_log;
    ItemIntake& m_intake;
    QLineEdit& m_replyBox;
    std::function<void()> m_reload;
    std::function<BrowserFinder()> m_browsers;
};
