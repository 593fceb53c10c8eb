#include "heapsetup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {
// The C library's setting for a heap on transparent huge pages, and the variable it is read from at start.
constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kHugePages[] = "glibc.malloc.hugetlb=1";
// Set for the second start: what the variable held before (maybe nothing), to put back.
constexpr char kSaved[] = "VANTOREL_SAVED_GLIBC_TUNABLES";
constexpr char kNothing[] = "-";
constexpr int kLargeBlock = 256 * 1024;

// Whether the kernel gives huge pages to a heap that asks for them ("always" or "madvise", not "never").
bool kernelOffersHugePages() {
    FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!file)
        return false;
    char modes[128] = {};
    const size_t read = std::fread(modes, 1, sizeof modes - 1, file);
    std::fclose(file);
    return read > 0 && !std::strstr(modes, "[never]");
}

bool underValgrind() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "vgpreload");
}
} // namespace

namespace heapsetup {
void releaseFreed() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

bool prepare(char* argv[]) {
#ifdef __GLIBC__
    // A block this large or larger gets pages of its own, given back when it is freed. Without a fixed size the
    // C library raises it to the largest block freed so far (a category file read whole), and then keeps the
    // freed rows of the category opened before in the heap.
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    // The second start: the heap has its setting, the environment gets its own value back.
    if (const char* saved = std::getenv(kSaved)) {
        if (std::strcmp(saved, kNothing) == 0)
            unsetenv(kTunables);
        else
            setenv(kTunables, saved, 1);
        unsetenv(kSaved);
        return true;
    }
    const char* tunables = std::getenv(kTunables);
    // Whoever chose a heap setting keeps it.
    if ((tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) || underValgrind() || !kernelOffersHugePages())
        return false;
    const std::string before = tunables ? tunables : "";
    setenv(kSaved, tunables ? tunables : kNothing, 1);
    setenv(kTunables, before.empty() ? kHugePages : (before + ':' + kHugePages).c_str(), 1);
    execv("/proc/self/exe", argv);
    // The start failed: the program runs on as it is, with the environment as it was.
    unsetenv(kSaved);
    if (tunables)
        setenv(kTunables, before.c_str(), 1);
    else
        unsetenv(kTunables);
#else
    (void)argv;
#endif
    return false;
}
} // namespace heapsetup
