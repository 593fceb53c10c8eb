/*
 * Takes links from the configured place, either a folder of .url files or one bookmark store file,
 * and offers them one by one to a LinkImportRun. run() keeps that object on its own stack and
 * lends it to the other methods through m_run, so mfImpMSDir can be used only from within run(). A
 * cancel climbs back as false from offer and as kCancel from mfImpMSDir, which ends the folder
 * walk, while a folder or favorite that cannot be read is noted and the walk goes on.
 */
#include "favoritesimport.h"

#include "bookmarkstore.h"
#include "favoritefile.h"
#include "importhost.h"
#include "importnotes.h"
#include "importprogress.h"
#include "linkimportrun.h"

#include "browser/browseritems.h"
#include "store/settingsstore.h"
#include "support/errorlog.h"
#include "support/runtimeerror.h"
#include "support/textfile.h"
#include "support/ui.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace {
const QString kRunLocation = QStringLiteral("frmItemsList.mnuPBookMS_click");
const QString kFolderLocation = QStringLiteral("frmItemsList.mfImpMSDir");
// Reading one favorite reports under the bookmark file import's label, as it always has.
const QString kFileLocation = QStringLiteral("frmItemsList.mnuPBookNN_click");

constexpr int kFailed = -2;
constexpr int kCancel = -3;

bool endsWithSeparator(const QString& path) {
    return path.endsWith(u'/') || path.endsWith(QDir::separator());
}

QString withSeparator(const QString& path) {
    return endsWithSeparator(path) ? path : path + QDir::separator();
}

// Only ordinary files count: no folder, no hidden or special file, and no symbolic link, which could lead out of
// the favorites folder.
QStringList favoriteNames(const QString& folder) {
    const QFileInfo info(folder);
    // QDir lists an unreadable folder as empty, so without this check it would pass for a folder
    // that holds no favorites.
    if (info.isDir() && !info.isReadable())
        throw RuntimeError(rterr::PermissionDenied);
    // Name filters ignore letter case by default, so "News.URL" is listed too.
    return QDir(folder).entryList({QStringLiteral("*.url")}, QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
}

// The direct subfolders: real folders, neither hidden nor reached through a symbolic link.
QStringList subfolders(const QString& folder) {
    QStringList paths;
    // The names are appended to folder as they are, so it must already end with a separator:
    // "/fav/" and "News" give "/fav/News".
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString& name : names)
        paths.append(folder + name);
    return paths;
}
} // namespace

FavoritesImport::FavoritesImport(ImportHost& host, ItemIntake& intake, const SettingsStore& settings, Ui& ui,
                                 ErrorLog& log)
    : m_host(host), m_intake(intake), m_settings(settings), m_ui(ui), m_log(log) {
}

void FavoritesImport::run() {
    LinkImportRun run(m_host, m_intake, m_ui, m_log,
                      {importprogress::explorer, kRunLocation, &browseritems::mfImportMSURL});
    m_run = &run;
    // The run object lives only as long as this call, so the pointer to it is cleared on every way
    // out.
    const auto noRun = qScopeGuard([this] { m_run = nullptr; });
    mnMSImported = 0;
    run.run([&] {
        const QString folder = m_settings.read(settings::system, QStringLiteral("sys_MS_bkmrk"));
        if (refuseFolder(folder))
            return false;
        if (QFileInfo(folder).isFile())
            importFile(folder);
        else
            importFolders(folder);
        return true;
    });
}

bool FavoritesImport::refuseFolder(const QString& folder) {
    QString refusal;
    if (folder.isEmpty())
        refusal = QStringLiteral("No MS Internet Explorer favorites folder is set up.  Please check your setup.");
    else if (!QFileInfo(folder).isDir() && !QFileInfo(folder).isFile())
        refusal = QStringLiteral("Can't find the MS Internet Explorer favorites folder ") + folder +
                  QStringLiteral(".  Please check your setup.");
    if (refusal.isEmpty())
        return false;
    // LinkImportRun::run has already set the busy state and the starting text, so both are taken
    // back before the message comes up.
    m_ui.setBusy(false);
    m_host.setStatusLine(QString());
    m_log.gsLogError(0, refusal, kRunLocation, true);
    return true;
}

void FavoritesImport::importFolders(QString folder) {
    int result = mfImpMSDir(folder);
    if (result == kFailed)
        reportFolderError(folder);
    // Only a cancel ends the walk here; after a failure the subfolders are still tried.
    if (result == kCancel)
        return;
    folder = withSeparator(folder);
    for (const QString& subfolder : subfolders(folder)) {
        // A subfolder that cannot be read is noted for the run's end.
        if (mfImpMSDir(subfolder) == kCancel)
            return;
    }
}

void FavoritesImport::reportFolderError(const QString& folder) {
    m_log.gsLogError(0, QStringLiteral("Error importing MSIE bookmarks from ") + folder + u'.', kRunLocation, true);
}

int FavoritesImport::mfImpMSDir(const QString& cDir) {
    QStringList names;
    try {
        // The whole list is taken before the first favorite is read.
        names = favoriteNames(cDir);
    } catch (const RuntimeError& error) {
        m_run->notes().passOver(cDir, error.number(), error.description(), kFolderLocation);
        return kFailed;
    }
    for (const QString& name : names) {
        const QString path = withSeparator(cDir) + name;
        QString title = favoritefile::title(name);
        QString url;
        if (!msCheckforMSURL(title, url, path))
            continue;
        // LinkImportRun::offer takes a title and URL that are both empty for the user's cancel, so
        // a favorite without a URL is noted here and never offered.
        if (url.isEmpty()) {
            m_run->notes().passOver(path, 0, QStringLiteral("no URL"), kFileLocation);
            continue;
        }
        if (!offer(title, url))
            return kCancel;
    }
    // The total of the whole run, not of this folder: with 3 items added from the first folder and
    // 2 from the next, the second call answers 5.
    return mnMSImported;
}

void FavoritesImport::importFile(const QString& path) {
    // Read before the first link goes in: a damaged store adds nothing.
    const BookmarkStore store(path);
    // A link without a URL answers true without being offered, so it is neither counted nor
    // mistaken for a cancel.
    store.forEachLink([&](bookmarkline::Link& link) { return link.url.isEmpty() || offer(link.title, link.url); });
}

bool FavoritesImport::offer(const QString& title, const QString& url) {
    const bool goOn = m_run->offer(title, url);
    mnMSImported = m_run->imported();
    return goOn;
}

bool FavoritesImport::msCheckforMSURL(QString& /*Title*/, QString& URL, const QString& cFileName) {
    try {
        URL = favoritefile::url(textfile::readLines(cFileName));
        return true;
    } catch (const RuntimeError& error) {
        // The names were listed beforehand, so a favorite may be deleted before its turn comes;
        // that one is skipped without a note.
        if (error.number() != rterr::FileNotFound)
            m_run->notes().passOver(cFileName, error.number(), error.description(), kFileLocation);
        return false;
    }
}
