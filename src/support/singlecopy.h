#pragma once
// The seam that tells whether another copy of the program is running for this user.

class SingleCopy {
public:
    virtual ~SingleCopy() = default;
    // True when another living copy holds the claim; otherwise this copy takes it and keeps it until it ends.
    virtual bool anotherCopyRunning() = 0;
};
