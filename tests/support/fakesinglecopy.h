/*
 * Lets a test decide whether another copy runs, see whether it was asked to show, and call the
 * stored handler itself.
 */
#pragma once
// The single-copy test as a test sets it.

#include "support/singlecopy.h"

class FakeSingleCopy : public SingleCopy {
public:
    bool running = false;
    bool askedOtherToShow = false;
    std::function<void()> show;
    bool anotherCopyRunning() override { return running; }
    void askOtherCopyToShow() override { askedOtherToShow = true; }
    void whenAskedToShow(std::function<void()> handler) override { show = std::move(handler); }
};
