#include "windowsdirectory.h"

#include <windows.h>

QString windowsDirectory() {
    // The buffer the first-run writes have always allowed for the directory.
    constexpr UINT kBufferSize = 144;
    wchar_t buffer[kBufferSize];
    const UINT length = GetWindowsDirectoryW(buffer, kBufferSize);
    // 0 is a failure; a length of kBufferSize or more means the directory did not fit.
    if (length == 0 || length >= kBufferSize)
        return QString();
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(length));
}
