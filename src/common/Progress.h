// How far a long command has read its input, told to the front end that shows it (a progress
// bar in the window, a line on a terminal's stderr).
#pragma once

#include <cstdint>

namespace quarlex {

class ProgressListener {
public:
    virtual ~ProgressListener() = default;
    // done of total bytes of the input have been read; called often, so it must be cheap.
    virtual void progressed(uint64_t done, uint64_t total) = 0;
};

}  // namespace quarlex
