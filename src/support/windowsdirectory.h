#pragma once
// The platform's "Windows directory", under which the first run proposes Internet Explorer's favorites folder.

#include <QString>

// Empty when the platform cannot give one.
QString windowsDirectory();
