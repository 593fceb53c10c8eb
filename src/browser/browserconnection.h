#pragma once
// Connects the user's browsers to the program, and undoes it: for each Firefox or Chromium-family browser that has
// a profile in the home, the native-messaging manifest that lets the extension start the host, and the extension's
// package where the browser takes it at its next start (each Firefox home's default profile's extensions folder; a
// Chromium browser's "External Extensions" entry naming the signed package). Writes nothing outside the home; a file
// already as it should be is left alone, so connecting twice changes nothing more.

#include "browser/browserfinder.h"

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

    // browsers: where the user's browsers and their profiles are (the same finder Setup fills its boxes from).
    BrowserConnection(BrowserFinder browsers, Install install);
    // The user who runs the program, with the host and packages that go with the running program.
    static BrowserConnection forThisUser();
    // Connects the browsers that browsers finds and shows in a box what was done and what to do next.
    static void connectAndShow(Ui& ui, const BrowserFinder& browsers);

    // Each line says what was done to a file, which browsers were connected and which were found but could not be,
    // and why, then what the user must do next. False when nothing was connected.
    bool connectBrowsers(QStringList& lines) const;
    // Removes every file that connecting writes, in every place it may have written it (and the folders it made,
    // once empty).
    bool disconnectBrowsers(QStringList& lines) const;

private:
    struct Firefox {
        FirefoxHome home;
        // The profile that gets the add-on; empty when this Firefox cannot be connected.
        QString profile;
        QString whyNot;
    };
    QList<Firefox> firefoxes() const;

    BrowserFinder m_browsers;
    Install m_install;
};
