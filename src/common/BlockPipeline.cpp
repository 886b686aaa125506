#include "common/BlockPipeline.h"

#include <sched.h>

#include <algorithm>

namespace quarlex {

unsigned processorsAllowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

unsigned pipelineWorkers() {
    // The reader and the writers are light beside the workers: past a few workers the outputs'
    // writers and the copy into the page cache set the pace.
    constexpr unsigned kMostWorkers = 6;
    const unsigned allowed = processorsAllowed();
    if (allowed < 2) return 0;
    return std::min(allowed - 1, kMostWorkers);
}

}  // namespace quarlex
