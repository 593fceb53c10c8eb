#include "favoritesimport.h"

#include "bookmarkstore.h"
#include "favoritefile.h"
#include "importhost.h"
#include "importprogress.h"

#include "store/settingsstore.h"
#include "support/errorlog.h"
#include "support/runtimeerror.h"
#include "support/textfile.h"
#include "support/ui.h"

#include <QDir>
#include <QFileInfo>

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
    if (info.isDir() && !info.isReadable())
        throw RuntimeError(rterr::PermissionDenied);
    return QDir(folder).entryList({QStringLiteral("*.url")}, QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
}

// The direct subfolders: real folders, neither hidden nor reached through a symbolic link.
QStringList subfolders(const QString& folder) {
    QStringList paths;
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString& name : names)
        paths.append(folder + name);
    return paths;
}
} // namespace

FavoritesImport::FavoritesImport(ImportHost& host, const SettingsStore& settings, Ui& ui, ErrorLog& log)
    : m_host(host), m_settings(settings), m_ui(ui), m_log(log) {
}

void FavoritesImport::run() {
    m_host.letPendingEventsRun();
    m_ui.setBusy(true);
    m_host.setStatusLine(importprogress::starting(importprogress::explorer));
    try {
        const QString folder = m_settings.read(settings::system, QStringLiteral("sys_MS_bkmrk"));
        if (refuseFolder(folder))
            return;
        mnMSImported = 0;
        {
            // The items are written in blocks; the last one before the count is told.
            HeldItems heldItems(m_host);
            if (QFileInfo(folder).isFile())
                importFile(folder);
            else
                importFolders(folder);
            heldItems.end();
        }
        if (mnMSImported > 0)
            m_host.reloadOpenCategory();
        if (!m_host.isAutoImport())
            m_log.gsLogError(0, importprogress::success(importprogress::explorer, mnMSImported), kRunLocation, true);
        m_host.setStatusLine(QString());
        m_ui.setBusy(false);
    } catch (const RuntimeError& error) {
        m_ui.setBusy(false);
        m_log.gsLogError(error.number(), error.description(), kRunLocation, true);
        // Writing the last block failed: the window shows what the file holds.
        if (mnMSImported > 0)
            m_host.reloadOpenCategory();
    }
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
    m_ui.setBusy(false);
    m_host.setStatusLine(QString());
    m_log.gsLogError(0, refusal, kRunLocation, true);
    return true;
}

void FavoritesImport::importFolders(QString folder) {
    int duplicates = 0;
    int result = mfImpMSDir(folder, duplicates);
    if (result == kFailed)
        reportFolderError(folder);
    if (result == kCancel)
        return;
    folder = withSeparator(folder);
    for (const QString& subfolder : subfolders(folder)) {
        result = mfImpMSDir(subfolder, duplicates);
        if (result == kFailed) {
            // The message names the favorites folder, not the subfolder that failed.
            reportFolderError(folder);
        } else if (result == kCancel) {
            m_ui.setBusy(false);
            m_host.setStatusLine(QString());
            return;
        }
    }
}

void FavoritesImport::reportFolderError(const QString& folder) {
    m_log.gsLogError(0, QStringLiteral("Error importing MSIE bookmarks from ") + folder + u'.', kRunLocation, true);
}

int FavoritesImport::mfImpMSDir(const QString& cDir, int& duplicates) {
    try {
        // The whole list is taken before the first favorite is read.
        const QStringList names = favoriteNames(cDir);
        if (names.isEmpty())
            return 0;
        for (const QString& name : names) {
            QString title = favoritefile::title(name);
            QString url;
            msCheckforMSURL(title, url, withSeparator(cDir) + name);
            if (url.isEmpty())
                continue;
            if (!offer(title, url, duplicates))
                return kCancel;
        }
        return mnMSImported;
    } catch (const RuntimeError& error) {
        m_log.gsLogError(error.number(), error.description(), kFolderLocation, true);
        return kFailed;
    }
}

void FavoritesImport::importFile(const QString& path) {
    // Read before the first link goes in: a damaged store adds nothing.
    const BookmarkStore store(path);
    int duplicates = 0;
    store.forEachLink([&](bookmarkline::Link& link) {
        if (link.url.isEmpty())
            return true;
        if (offer(link.title, link.url, duplicates))
            return true;
        m_host.setStatusLine(QString());
        return false;
    });
}

bool FavoritesImport::offer(QString& title, QString& url, int& duplicates) {
    if (m_host.mfImportMSURL(title, url) != 0)
        ++mnMSImported;
    else if (title.isEmpty() && url.isEmpty())
        return false;
    else
        ++duplicates;
    m_host.setStatusLine(importprogress::counts(importprogress::explorer, mnMSImported, duplicates));
    return true;
}

void FavoritesImport::msCheckforMSURL(QString& /*Title*/, QString& URL, const QString& cFileName) {
    try {
        URL = favoritefile::url(textfile::readLines(cFileName));
    } catch (const RuntimeError& error) {
        if (error.number() != rterr::FileNotFound)
            m_log.gsLogError(error.number(), error.description(), kFileLocation, true);
    }
}
