#pragma once
// Imports a favorites folder (named by the setting "sys_MS_bkmrk") into the open category: the favorites of the
// folder itself, then those of each of its direct subfolders, each cleaned by Internet Explorer's rules and handed to
// the intake. When the setting
// names a file instead (a Chromium Bookmarks file, Firefox's places.sqlite or a bookmark file), its links are
// imported the same way.

#include <QString>
#include <QStringList>

class ErrorLog;
class ImportHost;
class ItemIntake;
class LinkImportRun;
class SettingsStore;
class Ui;

class FavoritesImport {
public:
    FavoritesImport(ImportHost& host, ItemIntake& intake, const SettingsStore& settings, Ui& ui, ErrorLog& log);

    // The whole run: progress in the status line, Cancel in the duplicate question ends it early, the open
    // category reloaded when something was added, then the success message (none during start-up). A folder
    // setting that is empty or names no folder is refused with a message. Nothing is raised.
    void run();
    // Imports the favorites of one folder within the run. Answers -2 when it failed (noted for the run's end), -3
    // when the user cancelled, otherwise the run's count of added items. Favorites that cannot be read, and files
    // that hold no URL, are noted and passed over.
    int mfImpMSDir(const QString& cDir);
    // Sets URL from the favorite file cFileName; false when the file could not be read (noted unless it has gone),
    // leaving URL as it was. Title is not used.
    bool msCheckforMSURL(QString& Title, QString& URL, const QString& cFileName);

    // Items added in this run, over every folder.
    int mnMSImported = 0;

private:
    void importFolders(QString folder);
    void importFile(const QString& path);
    // Offers one favorite to the intake and counts it; false when the user cancelled.
    bool offer(const QString& title, const QString& url);
    bool refuseFolder(const QString& folder);
    void reportFolderError(const QString& folder);

    ImportHost& m_host;
    ItemIntake& m_intake;
    const SettingsStore& m_settings;
    Ui& m_ui;
    ErrorLog& m_log;
    // The run under way.
    LinkImportRun* m_run = nullptr;
};
