#pragma once
// Finds the user's browsers: the installed Firefox and Chromium-family programs, the default Firefox profile's
// places.sqlite and the first Chromium-family profile's Bookmarks file. Reads only; finds nothing it cannot see.

#include <QString>
#include <QList>
#include <QStringList>

#include <utility>

// What was found; an empty text where nothing was.
struct FoundBrowsers {
    QString firefoxProgram;
    QString chromiumProgram;
    QString firefoxBookmarks;
    QString chromiumBookmarks;

    // The browser to load items into: Navigator's slot (Firefox) unless only a Chromium-family browser is here.
    int defaultBrowser() const { return firefoxProgram.isEmpty() && !chromiumProgram.isEmpty() ? 2 : 1; }
};

class BrowserFinder {
public:
    // home: the user's home folder; configHome: $XDG_CONFIG_HOME (empty: home's .config); programFolders: the
    // folders searched for programs, in order (the PATH).
    BrowserFinder(QString home, QString configHome, QStringList programFolders);
    // This user's: the home folder, the environment's XDG_CONFIG_HOME and PATH.
    static BrowserFinder forThisUser();

    FoundBrowsers find() const;
    QString firefoxProgram() const;
    QString chromiumProgram() const;
    QString firefoxBookmarks() const;
    QString chromiumBookmarks() const;
    // The Firefox profile folders in the home's .mozilla/firefox, the one Firefox starts with first.
    QStringList firefoxProfiles() const;
    // The Chromium-family browsers whose profile folder exists under the configuration folder: name and folder.
    QList<std::pair<QString, QString>> chromiumFolders() const;

    // The full path of a program given as a path or as a name to look for in the program folders; empty when it
    // does not exist or cannot be run.
    QString runnableProgram(const QString& program) const;

private:
    QString firstProgram(const QStringList& names) const;
    QString configFolder() const;

    QString m_home;
    QString m_configHome;
    QStringList m_programFolders;
};
