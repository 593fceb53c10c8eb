#include "profilelock.h"

#include <QDir>

#include <windows.h>

namespace profilelock {

bool isHeld(const QString& profileFolder) {
    // A running Firefox keeps "parent.lock" open and shares it with no one.
    const std::wstring path =
        QDir::toNativeSeparators(QDir(profileFolder).filePath(QStringLiteral("parent.lock"))).toStdWString();
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
}

} // namespace profilelock
