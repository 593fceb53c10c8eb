#pragma once
// Reading a setting where a value that is no number or flag counts as if nothing had been read.

#include "support/runtimeerror.h"

// Runs read and returns its value; a type mismatch it raises gives fallback instead. Other errors pass on.
template <typename T, typename Read> T passOverMismatch(Read read, T fallback) {
    try {
        return read();
    } catch (const RuntimeError& error) {
        if (error.number() != rterr::TypeMismatch)
            throw;
        return fallback;
    }
}
