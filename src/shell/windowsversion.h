#pragma once
// The Windows platform and version that the program runs on.

// nPlatform: 1 Windows 95, 2 Windows NT (the platform's number, also when false is returned); nVersion: major
// version x 100 + minor version, set only when true is returned. True only on Windows 95 and Windows NT.
bool mfGetWindowsVersion(int& nPlatform, int& nVersion);
