#include "windowsversion.h"

// No Windows here: the platform is neither Windows 95 nor Windows NT, and the caller's values stay as they are.
bool mfGetWindowsVersion(int& /*nPlatform*/, int& /*nVersion*/) {
    return false;
}
