/*
 * Fills the caller's platform and version numbers from a single GetVersionExA call.
 */
#include "windowsversion.h"

#include <windows.h>

bool mfGetWindowsVersion(int& nPlatform, int& nVersion) {
    OSVERSIONINFOA info{};
    // GetVersionExA fails unless the structure's size is set beforehand.
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExA(&info))
        return false;
    nPlatform = static_cast<int>(info.dwPlatformId);
    if (info.dwPlatformId != VER_PLATFORM_WIN32_NT && info.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS)
        return false;
    // Version 3.51 gives 351, version 4.0 gives 400.
    nVersion = static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion);
    return true;
}
