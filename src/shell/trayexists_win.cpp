#include "trayexists.h"

#include "support/globals.h"

// Windows 95 and Windows NT 4.00 and later have a tray; earlier Windows NT versions do not.
bool trayExists() {
    return gnPlatform == 1 || (gnPlatform == 2 && gnVersion > 399);
}
