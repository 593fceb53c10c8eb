/*
 * Turns failed file-system calls into run-time error numbers, and numbers into their texts. A
 * failing operation sets errno, fromFailedFileOperation or fromErrno picks the number, and the
 * constructor fetches the text from describe. Several causes share one number, so the original
 * errno can't be recovered from the error.
 */
#include "runtimeerror.h"

#include <cerrno>

// describe is static, so it can be called here before the object exists.
RuntimeError::RuntimeError(int number) : RuntimeError(number, describe(number)) {
}

// The text is held twice: as UTF-8 for what(), so that a plain std::exception handler can read it,
// and as a QString for description().
RuntimeError::RuntimeError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {
}

QString RuntimeError::describe(int number) {
    switch (number) {
    case rterr::InvalidProcedureCall:
        return QStringLiteral("Invalid procedure call or argument");
    case 6:
        return QStringLiteral("Overflow");
    case 7:
        return QStringLiteral("Out of memory");
    case rterr::SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case rterr::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case rterr::BadFileName:
        return QStringLiteral("Bad file name or number");
    case rterr::FileNotFound:
        return QStringLiteral("File not found");
    case 54:
        return QStringLiteral("Bad file mode");
    case 55:
        return QStringLiteral("File already open");
    case rterr::DeviceIOError:
        return QStringLiteral("Device I/O error");
    case rterr::FileAlreadyExists:
        return QStringLiteral("File already exists");
    case rterr::DiskFull:
        return QStringLiteral("Disk full");
    case 62:
        return QStringLiteral("Input past end of file");
    case 67:
        return QStringLiteral("Too many files");
    case 68:
        return QStringLiteral("Device unavailable");
    case rterr::PermissionDenied:
        return QStringLiteral("Permission denied");
    case 71:
        return QStringLiteral("Disk not ready");
    case rterr::PathFileAccessError:
        return QStringLiteral("Path/File access error");
    case rterr::PathNotFound:
        return QStringLiteral("Path not found");
    case rterr::InvalidFileFormat:
        return QStringLiteral("Invalid file format");
    case rterr::NoDdeAnswer:
        return QStringLiteral("No foreign application responded to a DDE initiate");
    case rterr::DdeRefused:
        return QStringLiteral("Foreign application won't perform DDE method or operation");
    case rterr::DdeTimeout:
        return QStringLiteral("Timeout occurred while waiting for DDE response");
    case rterr::DdeBadReply:
        return QStringLiteral("Data in wrong format");
    case rterr::ControlArrayElementMissing:
        return QStringLiteral("Control array element doesn't exist");
    case rterr::PropertyCannotBeSet:
        return QStringLiteral("Property can't be set on this control");
    // Unknown numbers get this general text rather than a failure, so describe(999) is valid and
    // never empty.
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

// Accepts any value: 0 and causes without a case become PathFileAccessError. ENOSPC, for example,
// gives number 61 with the text "Disk full".
RuntimeError RuntimeError::fromErrno(int errnoValue) {
    switch (errnoValue) {
    // ENOENT is also what a missing folder gives. A caller that knows the folder is the cause must
    // choose PathNotFound itself, as reportFolderTrouble does.
    case ENOENT:
        return RuntimeError(rterr::FileNotFound);
    case ENOTDIR:
        return RuntimeError(rterr::PathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
        return RuntimeError(rterr::PermissionDenied);
    // An exhausted quota and a file-size limit count as a full disk, though the volume may still
    // have room.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return RuntimeError(rterr::DiskFull);
    case EEXIST:
        return RuntimeError(rterr::FileAlreadyExists);
    case ENAMETOOLONG:
    case EINVAL:
        return RuntimeError(rterr::BadFileName);
    case EIO:
        return RuntimeError(rterr::DeviceIOError);
    // The first is the limit of the process, the second that of the whole system.
    case EMFILE:
    case ENFILE:
        return RuntimeError(67);
    // EBUSY lands here, for instance, when takeOut gives up on a file that another writer keeps
    // changing.
    default:
        return RuntimeError(rterr::PathFileAccessError);
    }
}

// Successful calls need not reset errno, so a value left from earlier would be reported as the
// cause if the caller had not cleared it. With errno at EACCES the result is 70 whatever the
// fallback; with 0 it is the fallback.
RuntimeError RuntimeError::fromFailedFileOperation(int fallback) {
    return errno != 0 ? fromErrno(errno) : RuntimeError(fallback);
}
