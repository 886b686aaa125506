// Runs a piece of a test in a child process, for what must not touch the test process itself:
// a file size limit that makes the disk look full, another user's rights.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quarlex::test {

// Forks; the child calls `prepare` (false: nothing to show here, the child stops) and then
// `run`, whose text comes back. Nothing when the child was stopped or did not end normally.
std::optional<std::string> textFromChild(const std::function<bool()>& prepare,
                                         const std::function<std::string()>& run);

// The child may write at most `bytes` bytes into any one file: a write beyond fails as on a full
// disk (EFBIG, "fichier trop grand").
std::optional<std::string> textWithFileSizeLimit(unsigned long long bytes,
                                                 const std::function<std::string()>& run);

}  // namespace quarlex::test
