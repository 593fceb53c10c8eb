#pragma once
// Connects the user's browsers to the program, and undoes it: for each Firefox or Chromium-family browser that has
// a profile in the home, the native-messaging manifest that lets the extension start the host, and the extension's
// package where the browser takes it at its next start (the Firefox default profile's extensions folder; a Chromium
// browser's "External Extensions" entry naming the signed package). Writes nothing outside the home; a file already
// as it should be is left alone, so connecting twice changes nothing more.

#include <QString>
#include <QStringList>

class Ui;

class BrowserConnection {
public:
    // The native host and the folder of the extension's packages.
    struct Install {
        QString host;
        QString packages;
    };
    // The host and packages that go with the program in programDirectory: installed (bin/ beside
    // libexec/vantorel/ and share/vantorel/browser/) or in its build folder.
    static Install locate(const QString& programDirectory);

    // configHome: where Chromium-family browsers keep their profiles ($XDG_CONFIG_HOME, by default ~/.config).
    BrowserConnection(const QString& home, const QString& configHome, Install install);
    // The user who runs the program, with the host and packages that go with the running program.
    static BrowserConnection forThisUser();
    // Connects the user's browsers and shows in a box what was done and what to do next.
    static void connectAndShow(Ui& ui);

    // Each line says what was done to a file, then what the user must do next. False when nothing was connected.
    bool connectBrowsers(QStringList& lines) const;
    // Removes every file that connecting writes (and the folders it made, once empty).
    bool disconnectBrowsers(QStringList& lines) const;

private:
    struct Chromium {
        QString name;
        QString folder;
    };
    QList<Chromium> chromiumBrowsers() const;
    QStringList firefoxProfileFolders(bool defaultOnly) const;
    QString firefoxManifestPath() const;

    QString m_home;
    QString m_configHome;
    Install m_install;
};
