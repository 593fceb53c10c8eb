#pragma once
// Whether a running Firefox holds a profile: Firefox keeps a lock on a file of the profile folder for as long as it
// runs (on Linux a POSIX lock on ".parentlock"; the "lock" link beside it outlives a crash, so it proves nothing).

#include <QString>

namespace profilelock {
bool isHeld(const QString& profileFolder);
} // namespace profilelock
