// The one error type of Quarlex: a French message for the user that says what failed and where.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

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

// A file name (or any bytes a message quotes) as it may be shown on a terminal, in a status label
// or in a report: whole, its UTF-8 kept, but control characters (C0, DEL, C1) and bytes that are
// not UTF-8 escaped as \n, \r, \t or \xHH, so that no name can move the cursor, clear the screen
// or split a line. Showing a shown name again changes nothing.
std::string shownName(std::string_view bytes);

// Whether bytes are UTF-8 with no control character: shown as they are.
bool plainUtf8(std::string_view bytes);

// French wording of an errno value, for messages about files.
std::string systemReason(int errnoValue);

// "Impossible de <action> « path » : <reason>", the reason given by errnoValue; the path shown
// by shownName.
[[noreturn]] void throwFileError(const std::string& action, const std::string& path,
                                 int errnoValue);

}  // namespace quarlex
