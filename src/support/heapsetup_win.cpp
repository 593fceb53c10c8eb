#include "largepages.h"

namespace largepages {
// Windows gives large pages only to a process holding the "Lock pages in memory" right: the heap stays as it is.
bool useForHeap(char*[]) {
    return false;
}
} // namespace largepages
