#include "windowsdirectory.h"

#include <QDir>

// There is no Windows directory here; the user's home directory stands in, so the favorites folder proposed on a
// first run is "favorites" under the home directory.
QString windowsDirectory() {
    return QDir::homePath();
}
