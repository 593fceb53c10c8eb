// The driver of the crash-safety test: runs one of the program's write paths, operation after operation, and
// prints the progress after each one, until the test kills it.
//
//     writepathdriver <rewrite|one-line-append|block-append|category-move|settings-save> <program dir> <settings file>

#include "writeworkload.h"

#include "support/runtimeerror.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    const std::optional<WriteWorkload::Path> path = argc == 4 ? WriteWorkload::pathNamed(argv[1]) : std::nullopt;
    if (!path) {
        std::fputs("usage: writepathdriver <write path> <program dir> <settings file>\n", stderr);
        return 2;
    }
    WriteWorkload workload(*path, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const pid_t test = getppid();
    // Bounded, and ended with the test, so that a driver the test failed to kill does not fill the disk.
    for (int operation = 0; operation < 2000 && getppid() == test; ++operation) {
        try {
            std::printf("%lld\n", static_cast<long long>(workload.runNext()));
            std::fflush(stdout);
        } catch (const RuntimeError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    return 0;
}
