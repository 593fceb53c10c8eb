#pragma once
// The jobs the benchmark measures, each run in a process of its own: the program's work and the floors it is
// compared with. Each reports its span through bench::JobSpan.

#include <QStringList>

namespace benchjobs {
// Runs the job named by arguments[0] with the rest of them; the process's exit code.
int run(int argc, char* argv[], const QStringList& arguments);
} // namespace benchjobs
