#pragma once
// Finds the user's browsers: the installed Firefox and Chromium-family programs, the homes where Firefox keeps its
// profiles, the default Firefox profile's places.sqlite and the first Chromium-family profile's Bookmarks file.
// Reads only; finds nothing it cannot see.

#include <QList>
#include <QString>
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

// One Firefox's folder of profiles (the one holding profiles.ini) and how that Firefox is packaged.
struct FirefoxHome {
    // Snap and Flatpak Firefox run in a sandbox that starts no program of the home's.
    enum class Kind { Native, Snap, Flatpak };
    Kind kind = Kind::Native;
    QString folder;
    // Its profile folders that exist, the one the installation starts with first.
    QStringList profiles;

    // "Firefox", "Firefox (snap)", "Firefox (Flatpak)".
    QString name() const;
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
    // The folders of Firefox profiles that hold a profiles.ini, in the order Firefox itself prefers them: the old
    // ~/.mozilla/firefox (Firefox keeps using it while it exists), the configuration folder's mozilla/firefox (where
    // a new user's Firefox makes it), then the snap's and the Flatpak's.
    QList<FirefoxHome> firefoxHomes() const;
    // Every Firefox profile folder of every home, each home's default first.
    QStringList firefoxProfiles() const;
    // Where a Firefox outside a sandbox reads the manifests of native hosts, whichever home it keeps its profiles
    // in (found by starting Firefox ESR with each layout).
    QString firefoxManifestFolder() const;
    // The Chromium-family browsers whose profile folder exists under the configuration folder: name and folder.
    QList<std::pair<QString, QString>> chromiumFolders() const;

    // The user's home folder.
    QString home() const { return m_home; }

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
