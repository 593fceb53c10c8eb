/*
 * Finds browser programs, profiles and bookmark files by looking at the disk anew on each call; no
 * result is kept. Programs are sought by name in the given program folders, Firefox profiles
 * through its INI files, and Chromium ones through a table of folder names. Order carries meaning:
 * the searches go from the preferred candidate down and the single-result methods return the first
 * hit. Nothing found is told by an empty string or list.
 */
#include "browserfinder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>

namespace {
// Firefox's own package names first, then the long-term release.
const QStringList kFirefoxPrograms = {QStringLiteral("firefox"), QStringLiteral("firefox-esr")};
// In order of preference. firstProgram tries a name in all folders before the next name, so
// "chromium" in the last PATH folder beats "vivaldi" in the first.
const QStringList kChromiumPrograms = {QStringLiteral("chromium"),      QStringLiteral("chromium-browser"),
                                       QStringLiteral("google-chrome"), QStringLiteral("google-chrome-stable"),
                                       QStringLiteral("brave-browser"), QStringLiteral("microsoft-edge"),
                                       QStringLiteral("vivaldi")};
// The Chromium-family browsers by the folder under the configuration folder where they keep their profiles.
const QList<std::pair<QString, QString>> kChromiumFolders = {
    {QStringLiteral("Chromium"), QStringLiteral("chromium")},
    {QStringLiteral("Google Chrome"), QStringLiteral("google-chrome")},
    {QStringLiteral("Google Chrome Beta"), QStringLiteral("google-chrome-beta")},
    {QStringLiteral("Google Chrome Dev"), QStringLiteral("google-chrome-unstable")},
    {QStringLiteral("Brave"), QStringLiteral("BraveSoftware/Brave-Browser")},
    {QStringLiteral("Microsoft Edge"), QStringLiteral("microsoft-edge")},
    {QStringLiteral("Vivaldi"), QStringLiteral("vivaldi")}};

struct IniSection {
    QString name;
    QList<QPair<QString, QString>> values;

    QString value(const QString& key) const {
        // The first entry with the key wins, upper and lower case alike. A missing key and an
        // empty value both give an empty string, so callers cannot tell them apart.
        for (const auto& [name, text] : values)
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                return text;
        return QString();
    }
};

// The sections of a small INI file in file order; none when it cannot be read.
QList<IniSection> readIni(const QString& path) {
    QFile file(path);
    QList<IniSection> sections;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    // A line splits at its first "=": "Path = a=b" gives "Path" and "a=b". Lines with nothing
    // before the "=", and values ahead of the first section, are dropped.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']'))
            sections.append({line.mid(1, line.size() - 2), {}});
        else if (const qsizetype equals = line.indexOf(u'='); equals > 0 && !sections.isEmpty())
            sections.last().values.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    return sections;
}

// The profiles of one Firefox folder, most likely the user's first: the profile each installation uses, the one
// marked as default, then the others in file order; only those that exist.
QStringList firefoxProfiles(const QString& root) {
    // With the root /home/u/.mozilla/firefox, "ab.default" becomes
    // /home/u/.mozilla/firefox/ab.default; an absolute path is kept even when called relative.
    // Cleaning makes different spellings of a folder equal, which the duplicate test at the end
    // needs.
    const auto folderOf = [&root](const QString& path, bool relative) {
        return QDir::cleanPath(relative && !QDir::isAbsolutePath(path) ? QDir(root).filePath(path) : path);
    };
    const QList<IniSection> profiles = readIni(QDir(root).filePath(QStringLiteral("profiles.ini")));
    QStringList installed;
    // In profiles.ini the installations share the file with the profiles and are told by their
    // "Install" prefix. In installs.ini each section with a Default counts, so the name is not
    // tested there.
    for (const IniSection& section : profiles)
        if (section.name.startsWith(QStringLiteral("Install")) && !section.value(QStringLiteral("Default")).isEmpty())
            installed.append(folderOf(section.value(QStringLiteral("Default")), true));
    for (const IniSection& section : readIni(QDir(root).filePath(QStringLiteral("installs.ini"))))
        if (!section.value(QStringLiteral("Default")).isEmpty())
            installed.append(folderOf(section.value(QStringLiteral("Default")), true));
    QStringList marked;
    QStringList others;
    for (const IniSection& section : profiles) {
        const QString path = section.value(QStringLiteral("Path"));
        if (!section.name.startsWith(QStringLiteral("Profile")) || path.isEmpty())
            continue;
        // Only an explicit IsRelative=0 makes the path absolute; without the key it is taken as
        // relative to the root. Default=1 then puts the folder ahead of the unmarked ones.
        const QString folder = folderOf(path, section.value(QStringLiteral("IsRelative")) != u'0');
        (section.value(QStringLiteral("Default")) == u'1' ? marked : others).append(folder);
    }
    QStringList found;
    // A folder keeps its first place. With installed b, marked a and others b and c, the result is
    // b, a, c, provided all three exist.
    for (const QString& folder : installed + marked + others)
        if (!found.contains(folder) && QFileInfo(folder).isDir())
            found.append(folder);
    return found;
}

// isFile is needed as well, because a folder normally carries the execute permission too.
bool isRunnableFile(const QFileInfo& file) {
    return file.isFile() && file.isExecutable();
}
} // namespace

QString FirefoxHome::name() const {
    switch (kind) {
    case Kind::Snap:
        return QStringLiteral("Firefox (snap)");
    case Kind::Flatpak:
        return QStringLiteral("Firefox (Flatpak)");
    case Kind::Native:
        break;
    }
    return QStringLiteral("Firefox");
}

BrowserFinder::BrowserFinder(QString home, QString configHome, QStringList programFolders)
    : m_home(std::move(home)), m_configHome(std::move(configHome)), m_programFolders(std::move(programFolders)) {
}

// Empty PATH parts are skipped, since an empty folder name would make the search look in the
// current folder. An unset XDG_CONFIG_HOME arrives as an empty string, which configFolder
// replaces.
BrowserFinder BrowserFinder::forThisUser() {
    return BrowserFinder(QDir::homePath(), qEnvironmentVariable("XDG_CONFIG_HOME"),
                         qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts));
}

// Filled by position, so the order of the calls must follow the order of the fields.
FoundBrowsers BrowserFinder::find() const {
    return {firefoxProgram(), chromiumProgram(), firefoxBookmarks(), chromiumBookmarks()};
}

QString BrowserFinder::firefoxProgram() const {
    return firstProgram(kFirefoxPrograms);
}

QString BrowserFinder::chromiumProgram() const {
    return firstProgram(kChromiumPrograms);
}

QString BrowserFinder::firefoxBookmarks() const {
    // A profile may have no database yet, so the search goes on to the next until one has the
    // file.
    for (const QString& profile : firefoxProfiles()) {
        const QString places = QDir(profile).filePath(QStringLiteral("places.sqlite"));
        if (QFileInfo(places).isFile())
            return places;
    }
    return QString();
}

QString BrowserFinder::chromiumBookmarks() const {
    for (const auto& [name, browser] : kChromiumFolders) {
        const QDir folder(QDir(configFolder()).filePath(browser));
        // The first profile a browser makes is "Default"; later ones are "Profile 1", "Profile 2", ...
        QStringList profiles{QStringLiteral("Default")};
        // Sorted as text, so "Profile 10" comes before "Profile 2". For a browser folder that does
        // not exist the list is empty, and only "Default" is tested, in vain.
        profiles += folder.entryList({QStringLiteral("Profile *")}, QDir::Dirs, QDir::Name);
        for (const QString& profile : profiles) {
            const QString bookmarks = folder.filePath(profile + QStringLiteral("/Bookmarks"));
            if (QFileInfo(bookmarks).isFile())
                return bookmarks;
        }
    }
    return QString();
}

QList<FirefoxHome> BrowserFinder::firefoxHomes() const {
    const QDir home(m_home);
    // Native homes come first, so their profiles also lead the joined list of firefoxProfiles and
    // are preferred for bookmarks.
    const QList<std::pair<FirefoxHome::Kind, QString>> folders = {
        {FirefoxHome::Kind::Native, home.filePath(QStringLiteral(".mozilla/firefox"))},
        {FirefoxHome::Kind::Native, QDir(configFolder()).filePath(QStringLiteral("mozilla/firefox"))},
        {FirefoxHome::Kind::Snap, home.filePath(QStringLiteral("snap/firefox/common/.mozilla/firefox"))},
        {FirefoxHome::Kind::Flatpak, home.filePath(QStringLiteral(".var/app/org.mozilla.firefox/.mozilla/firefox"))}};
    QList<FirefoxHome> found;
    // The profiles.ini file decides whether a home counts; its profile list may still be empty.
    // The leading "::" calls the function above that reads one root; without it the name would
    // mean the member, which takes no argument and itself calls this method.
    for (const auto& [kind, folder] : folders)
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("profiles.ini"))).isFile())
            found.append({kind, QDir::cleanPath(folder), ::firefoxProfiles(folder)});
    return found;
}

QStringList BrowserFinder::firefoxProfiles() const {
    QStringList profiles;
    for (const FirefoxHome& home : firefoxHomes())
        profiles += home.profiles;
    return profiles;
}

QString BrowserFinder::firefoxManifestFolder() const {
    // Firefox ESR reads ~/.mozilla/native-messaging-hosts with its profiles in either place, and never the
    // configuration folder's mozilla/native-messaging-hosts; a ~/.mozilla that holds no firefox folder does not
    // move its profiles back there.
    return QDir(m_home).filePath(QStringLiteral(".mozilla/native-messaging-hosts"));
}

// The folder alone is enough; whether it holds a profile is not checked here.
QList<std::pair<QString, QString>> BrowserFinder::chromiumFolders() const {
    QList<std::pair<QString, QString>> found;
    for (const auto& [name, folder] : kChromiumFolders) {
        const QString path = QDir(configFolder()).filePath(folder);
        if (QFileInfo(path).isDir())
            found.append({name, path});
    }
    return found;
}

QString BrowserFinder::runnableProgram(const QString& program) const {
    if (program.isEmpty())
        return QString();
    // A name with a slash is taken as a path and never sought in the program folders; a relative
    // one counts from the current folder.
    if (program.contains(u'/')) {
        const QFileInfo file(program);
        return isRunnableFile(file) ? file.absoluteFilePath() : QString();
    }
    // The first folder with a runnable file wins, as in a shell. absoluteFilePath does not follow
    // links, so a link such as /usr/bin/firefox is returned under its own name.
    for (const QString& folder : m_programFolders) {
        const QFileInfo file(QDir(folder).filePath(program));
        if (isRunnableFile(file))
            return file.absoluteFilePath();
    }
    return QString();
}

QString BrowserFinder::firstProgram(const QStringList& names) const {
    for (const QString& name : names)
        if (const QString found = runnableProgram(name); !found.isEmpty())
            return found;
    return QString();
}

// An empty value is not absolute either, so an unset variable also leads to .config in the home.
QString BrowserFinder::configFolder() const {
    // A relative XDG_CONFIG_HOME is not to be trusted (freedesktop.org base directories): it is ignored.
    return QDir::isAbsolutePath(m_configHome) ? m_configHome : QDir(m_home).filePath(QStringLiteral(".config"));
}
