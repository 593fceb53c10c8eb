#pragma once
// Who the local user is, for names that must differ between users, and whether the process at the other end
// of a local socket runs as this user.

#include <QString>
#include <QtGlobal>

namespace localuser {
// A text that tells this user from the others on the machine.
QString id();
// True when the peer of the connected local socket runs as this user.
bool ownsPeer(qintptr socketDescriptor);
} // namespace localuser
