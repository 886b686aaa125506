// The one error type of Quarlex: a French message for the user that says what failed and where.
#pragma once

#include <stdexcept>
#include <string>

namespace quarlex {

class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A command asked for something it cannot do as asked (two of its outputs are one file): the
// command line exits with its usage code.
class UsageError : public Error {
  public:
    using Error::Error;
};

// French wording of an errno value, for messages about files.
std::string systemReason(int errnoValue);

// "Impossible de <action> « path » : <reason>", the reason given by errnoValue.
[[noreturn]] void throwFileError(const std::string& action, const std::string& path,
                                 int errnoValue);

}  // namespace quarlex
