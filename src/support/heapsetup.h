#pragma once
// The heap of a program that holds tens of thousands of items on large pages where the platform offers them: on a
// virtual machine each first touch of a small page can cost microseconds, and an import touches tens of thousands.

namespace largepages {
// Call first in main(). Where the C library takes large pages for its heap only from a setting read at start, the
// process starts itself once more with that setting (same process, same arguments); the setting is then taken out
// of the environment again, so that the programs it starts (browsers) run as they would. Does nothing where that
// is not possible or not needed, or under a tool that replaces the heap (valgrind). True in the process that was
// started with the setting.
bool useForHeap(char* argv[]);
} // namespace largepages
