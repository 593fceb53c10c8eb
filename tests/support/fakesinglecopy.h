#pragma once
// The single-copy test as a test sets it.

#include "support/singlecopy.h"

class FakeSingleCopy : public SingleCopy {
public:
    bool running = false;
    bool anotherCopyRunning() override { return running; }
};
