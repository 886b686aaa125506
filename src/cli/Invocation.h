// The words of one quarlex-cli invocation, once parsed, as the commands' runners read them.
#pragma once

#include <iosfwd>
#include <map>
#include <set>
#include <string>

#include "cli/Cli.h"
#include "commands/CommandPaths.h"
#include "common/Progress.h"

namespace quarlex {

class Invocation {
  public:
    CommandPaths paths;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    bool quiet = false;      // --quiet: no progress line
    bool wantsHelp = false;  // COMMAND --help
    ProgressListener* progress = nullptr;
    // Where a command prints more than its closing text (check).
    std::ostream* out = nullptr;
    // Draws the map into the PNG of draw --png; null in a program that cannot.
    PictureDraw drawPicture = nullptr;

    bool flag(const std::string& name) const { return flags.count(name) != 0; }
    bool has(const std::string& name) const { return values.count(name) != 0; }
    std::string value(const std::string& name, const std::string& fallback = "") const {
        const auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
};

}  // namespace quarlex
