#pragma once
// Imports a favorites folder (named by the setting "sys_MS_bkmrk") into the open category: the favorites of the
// folder itself, then those of each of its direct subfolders, each through the duplicate check. When the setting
// names a file instead (a Chromium Bookmarks file, Firefox's places.sqlite or a bookmark file), its links are
// imported the same way.

#include <QString>
#include <QStringList>

class ErrorLog;
class ImportHost;
class SettingsStore;
class Ui;

class FavoritesImport {
public:
    FavoritesImport(ImportHost& host, const SettingsStore& settings, Ui& ui, ErrorLog& log);

    // The whole run: progress in the status line, Cancel in the duplicate question ends it early, the open
    // category reloaded when something was added, then the success message (none during start-up). A folder
    // setting that is empty or names no folder is refused with a message. Nothing is raised.
    void run();
    // Imports the favorites of one folder; duplicates counts over the whole run. Answers -2 when it failed (and
    // reported why), -3 when the user cancelled, otherwise the run's count of added items.
    int mfImpMSDir(const QString& cDir, int& duplicates);
    // Sets URL from the favorite file cFileName; a file that has gone leaves it as it was. Title is not used.
    void msCheckforMSURL(QString& Title, QString& URL, const QString& cFileName);

    // Items added in this run, over every folder.
    int mnMSImported = 0;

private:
    void importFolders(QString folder);
    void importFile(const QString& path);
    // Offers one favorite to the duplicate check and counts it; false when the user cancelled.
    bool offer(QString& title, QString& url, int& duplicates);
    bool refuseFolder(const QString& folder);
    void reportFolderError(const QString& folder);

    ImportHost& m_host;
    const SettingsStore& m_settings;
    Ui& m_ui;
    ErrorLog& m_log;
};
