// The one error type of Quarlex: a French message for the user that says what failed and where.
#pragma once

#include <stdexcept>
#include <string>

namespace quarlex {

class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// French wording of an errno value, for messages about files.
std::string systemReason(int errnoValue);

// "Impossible de <action> « path » : <reason>", the reason given by errnoValue.
[[noreturn]] void throwFileError(const std::string& action, const std::string& path,
                                 int errnoValue);

}  // namespace quarlex
