#pragma once
// The seam that tells whether another copy of the program is running for this user, and lets a second start ask
// that copy to bring its window to the front.

#include <functional>

class SingleCopy {
public:
    virtual ~SingleCopy() = default;
    // True when another living copy holds the claim; otherwise this copy takes it and keeps it until it ends.
    virtual bool anotherCopyRunning() = 0;
    // Asks the copy that holds the claim to bring its window to the front; nothing happens when none answers.
    virtual void askOtherCopyToShow() = 0;
    // What the copy that holds the claim does when a later start asks for its window.
    virtual void whenAskedToShow(std::function<void()> show) = 0;
};
