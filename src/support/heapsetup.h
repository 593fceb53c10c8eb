#pragma once
// The heap of a program that holds tens of thousands of items. On large pages where the platform offers them: on a
// virtual machine each first touch of a small page can cost microseconds, and an import touches tens of thousands.
// And large blocks (a category read whole, its rows) go back to the system when freed, so that opening one large
// category after another does not keep the first one's memory besides.

namespace heapsetup {
// Call first in main(). Large blocks are set apart from the heap. Where the C library takes large pages for its heap only from a setting read at start, the
// process starts itself once more with that setting (same process, same arguments); the setting is then taken out
// of the environment again, so that the programs it starts (browsers) run as they would. Does nothing where that
// is not possible or not needed, or under a tool that replaces the heap (valgrind). True in the process that was
// started with the setting.
bool prepare(char* argv[]);
// Gives the pages that freed blocks leave wholly unused back to the system: after a large category's rows are
// freed, the next one's are not counted on top of them.
void releaseFreed();
} // namespace heapsetup
