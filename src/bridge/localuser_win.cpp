#include "localuser.h"

#include <QtGlobal>

namespace localuser {

QString id() {
    return qEnvironmentVariable("USERNAME");
}

bool ownsPeer(qintptr) {
    // Not asked yet on Windows (GetNamedPipeServerProcessId and the process token would tell); until then a
    // pipe under this user's name counts as the user's own.
    return true;
}

} // namespace localuser
