#include "heapsetup.h"

namespace heapsetup {
// The Windows heap gives back whole free regions by itself.
void releaseFreed() {
}

// Windows gives large pages only to a process holding the "Lock pages in memory" right: the heap stays as it is.
bool prepare(char*[]) {
    return false;
}
} // namespace heapsetup
