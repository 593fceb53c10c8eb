#pragma once
// Where an application answers conversations on this platform: a local socket named after the application in
// lower case, in "$XDG_RUNTIME_DIR/vantorel/dde" (without XDG_RUNTIME_DIR: "vantorel-<uid>/dde" in the temporary
// folder). The folder is the user's own, mode 0700; one that another user owns is refused.

#include <QString>

namespace ddesocketfolder {
// The folder, made when missing; empty when it cannot be made or is not this user's own.
QString folder();
// The socket path of an application; empty when the folder is refused or the name is no plain file name.
QString socketPath(const QString& application);
} // namespace ddesocketfolder
