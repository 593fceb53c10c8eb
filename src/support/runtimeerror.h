#pragma once
// The one error type that travels between handlers: a platform run-time error number and its description.

#include <QString>
#include <stdexcept>

namespace rterr {
// Run-time error numbers that handlers test for or that file-system failures map to.
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIOError = 57;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int InvalidFileFormat = 321;
inline constexpr int NoDdeAnswer = 282;
inline constexpr int DdeRefused = 285;
inline constexpr int DdeTimeout = 286;
inline constexpr int DdeBadReply = 290;
inline constexpr int ControlArrayElementMissing = 340;
inline constexpr int PropertyCannotBeSet = 387;
} // namespace rterr

class RuntimeError : public std::runtime_error {
public:
    // The platform's description of the number.
    explicit RuntimeError(int number);
    RuntimeError(int number, const QString& description);

    // The run-time error that matches a failed file-system call (errno) on the given path.
    static RuntimeError fromErrno(int errnoValue);
    // The run-time error of the file operation that just failed: from errno where the platform set it (callers
    // clear errno before the operation), otherwise fallback.
    static RuntimeError fromFailedFileOperation(int fallback = rterr::PathFileAccessError);

    int number() const { return m_number; }
    QString description() const { return m_description; }

    static QString describe(int number);

private:
    int m_number;
    QString m_description;
};
