#pragma once
// Imports the links of a browser's bookmark store (named by the setting "sys_NN_bkmrk": a bookmark file, Firefox's
// places.sqlite or a Chromium Bookmarks file) into the open category, each cleaned by Navigator's rules and handed
// to the intake, counting what was added and what was refused.

class ErrorLog;
class ImportHost;
class ItemIntake;
class SettingsStore;
class Ui;

class NavigatorImport {
public:
    NavigatorImport(ImportHost& host, ItemIntake& intake, const SettingsStore& settings, Ui& ui, ErrorLog& log);

    // The whole run: progress in the status line, Cancel in the duplicate question ends it early, the open
    // category reloaded when something was added, then the success message (none during start-up). Every failure
    // is reported; nothing is raised.
    void msCheckForNNURL();

private:
    ImportHost& m_host;
    ItemIntake& m_intake;
    const SettingsStore& m_settings;
    Ui& m_ui;
    ErrorLog& m_log;
};
