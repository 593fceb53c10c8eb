#include "lockfilesinglecopy.h"

#include "bridge/localuser.h"
#include "product.h"
#include "runtimeerror.h"
#include "ui.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {
// How long a start waits for a windowless program to finish its write: the host ends one after 27 seconds.
constexpr int kWriterWaitMs = 35000;
} // namespace

QString LockFileSingleCopy::claimName(const QString& directory) {
    const QString canonical = QDir(directory).canonicalPath();
    const QString folder = canonical.isEmpty() ? QDir(directory).absolutePath() : canonical;
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("Vantorel-") + localuser::id() + u'-' + QString::fromLatin1(digest);
}

LockFileSingleCopy::LockFileSingleCopy(const QString& programDirectory, Ui& ui, const QString& lockDirectory)
    : m_directory(programDirectory), m_lockDirectory(lockDirectory),
      m_lockPath(QDir(lockDirectory).filePath(claimName(programDirectory) + QStringLiteral(".lock"))),
      m_lock(m_lockPath), m_claim(claimName(programDirectory)), m_writerLock(programDirectory, lockDirectory),
      m_ui(ui) {
    // A copy lives as long as it likes: only a lock whose process is gone counts as stale.
    m_lock.setStaleLockTime(0);
}

QString LockFileSingleCopy::defaultLockDirectory() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    return (state.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/state") : state) + QStringLiteral("/Vantorel");
}

bool LockFileSingleCopy::anotherCopyRunning() {
    if (m_lock.isLocked() || m_claim.isHeld())
        return false;
    // The claim that needs no disk decides wherever it can be made; the lock decides where it cannot.
    const LocalServerClaim::Result claim = m_claim.take();
    if (claim == LocalServerClaim::Result::HeldByAnother)
        return true;
    // The state folder may not exist yet; what fails here shows when the lock is taken.
    QDir().mkpath(m_lockDirectory);
    errno = 0;
    bool locked = m_lock.tryLock(0);
    if (!locked && m_lock.error() == QLockFile::LockFailedError) {
        if (claim == LocalServerClaim::Result::Unavailable)
            return true;
        // No copy answered the claim, so the lock is left by one that died; a full disk keeps QLockFile from
        // taking such a lock over by itself.
        m_lock.removeStaleLockFile();
        errno = 0;
        locked = m_lock.tryLock(0);
    }
    if (!locked)
        reportFolderTrouble(errno);
    // The folder is this copy's to write from now on: a windowless program saving a page from the browser finishes
    // its write first (start-up then mends no append it is still making), and hands later pages to this copy.
    if (!m_writerLock.tryLock(kWriterWaitMs) && !m_writerLock.takeOver())
        qWarning("Vantorel: the writer lock of the category folder cannot be taken");
    // An older version kept its lock in the program directory, where a sync tool copies it to other machines.
    QFile::remove(QDir(m_directory).filePath(QStringLiteral("vantorel.lock")));
    return false;
}

void LockFileSingleCopy::askOtherCopyToShow() {
    m_claim.askHolderToShow();
}

void LockFileSingleCopy::whenAskedToShow(std::function<void()> show) {
    m_claim.whenAskedToShow(std::move(show));
}

void LockFileSingleCopy::reportFolderTrouble(int lockErrno) {
    // A lock file is missing because its folder is: say so, rather than "File not found".
    const int errorNumber = lockErrno == ENOENT                            ? rterr::PathNotFound
                            : lockErrno != 0                               ? RuntimeError::fromErrno(lockErrno).number()
                            : m_lock.error() == QLockFile::PermissionError ? rterr::PermissionDenied
                                                                           : rterr::PathFileAccessError;
    m_ui.beep();
    m_ui.messageBox(QStringLiteral("Vantorel can not write its lock in the folder ") +
                        QDir::toNativeSeparators(m_lockDirectory) + QStringLiteral(" (Error ") +
                        QString::number(errorNumber) + QStringLiteral(": ") + RuntimeError::describe(errorNumber) +
                        QStringLiteral(").  Until that is put right, a second copy of Vantorel may start beside this "
                                       "one."),
                    Ui::Buttons::Ok, Ui::Icon::Exclamation, product::title);
}
