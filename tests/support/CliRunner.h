// quarlex-cli run in the test process: its exit code and what it wrote on stdout and stderr.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace quarlex::test {

struct CliRun {
    int code;
    std::string out, err;
};

inline CliRun cli(const std::vector<std::string>& args, const CliProgress& progress = {}) {
    std::ostringstream out, err;
    const int code = runCli(args, out, err, progress);
    return {code, out.str(), err.str()};
}

}  // namespace quarlex::test
