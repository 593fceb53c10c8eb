#pragma once
// The windowless program the browser's host starts for one popup request when no program runs: the request on
// standard input, the reply on standard output, no display, no single-copy claim, no mending of interrupted writes.
// It writes only under the folder's writer lock (see StoreWriterLock); when a program that started meanwhile holds
// that lock, the request is handed to it, so that nothing the popup saves is lost or written beside its writes.

#include <QString>

class QIODevice;
class QTextStream;

namespace browserrequestcommand {
// Answers the request read from in with one line of JSON on out; 0 once a reply (maybe an error) was written.
int run(const QString& programDirectory, const QString& settingsPath, QIODevice& in, QTextStream& out);
} // namespace browserrequestcommand
