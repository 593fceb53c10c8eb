#include "lockfilesinglecopy.h"

#include "localuser.h"
#include "product.h"
#include "runtimeerror.h"
#include "ui.h"

#include <QCryptographicHash>
#include <QDir>

#include <cerrno>

namespace {
// One name per user and data folder, within the length that a local socket name allows.
QString claimName(const QString& directory) {
    const QString canonical = QDir(directory).canonicalPath();
    const QString folder = canonical.isEmpty() ? QDir(directory).absolutePath() : canonical;
    const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("Vantorel-") + localuser::id() + u'-' + QString::fromLatin1(digest);
}
} // namespace

LockFileSingleCopy::LockFileSingleCopy(const QString& programDirectory, Ui& ui)
    : m_directory(programDirectory), m_lock(QDir(programDirectory).filePath(QStringLiteral("vantorel.lock"))),
      m_claim(claimName(programDirectory)), m_ui(ui) {
    // A copy lives as long as it likes: only a lock whose process is gone counts as stale.
    m_lock.setStaleLockTime(0);
}

bool LockFileSingleCopy::anotherCopyRunning() {
    if (m_lock.isLocked() || m_claim.isHeld())
        return false;
    // The claim that needs no disk decides wherever it can be made; the lock decides where it cannot.
    const LocalServerClaim::Result claim = m_claim.take();
    if (claim == LocalServerClaim::Result::HeldByAnother)
        return true;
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
    m_ui.messageBox(QStringLiteral("Vantorel can not write in its data folder ") +
                        QDir::toNativeSeparators(m_directory) + QStringLiteral(" (Error ") +
                        QString::number(errorNumber) + QStringLiteral(": ") + RuntimeError::describe(errorNumber) +
                        QStringLiteral(").  Until that is put right, what you add or change may not be saved."),
                    Ui::Buttons::Ok, Ui::Icon::Exclamation, product::title);
}
