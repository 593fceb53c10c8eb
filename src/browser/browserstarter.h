#pragma once
// Starts a browser as a program of its own, never through a shell: the path setting names the program (with
// arguments of its own when it is no file as it stands, split as a user would expect), and the address, when
// there is one, follows as one last argument, whole. Nothing is waited for and nothing is kept.

#include <QString>
#include <QStringList>

namespace browserstarter {
// Program and arguments for a path setting and an optional address. Raises RuntimeError 5 for an empty setting
// and for an address that starts with "-", which the browser would take for an option.
QStringList commandLine(const QString& pathSetting, const QString& address = QString());
// Starts it. Raises RuntimeError 5 (as above), 53 (no such program) or 70 (not executable).
void start(const QString& pathSetting, const QString& address = QString());
} // namespace browserstarter
