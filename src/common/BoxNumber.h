// Reads the decimal numbers that users type into the window's boxes (and give as CLI option
// values): blanks around, an optional sign, digits with an optional fraction after "." or ","
// (12,5 as well as 12.5; ".5" and "5." too), an optional exponent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarlex {

enum class BoxNumberStatus { ok, notANumber, outOfRange };

template <typename T>
struct BoxNumber {
    BoxNumberStatus status = BoxNumberStatus::notANumber;
    T value{};
};

// Straight into a double, or straight into a float (no rounding through a double first).
BoxNumber<double> parseBoxDouble(std::string_view text);
BoxNumber<float> parseBoxFloat(std::string_view text);

// The same, throwing an Error that names the box ("« Valeur par ligne » n'est pas un nombre :
// abc").
double boxDouble(std::string_view text, std::string_view boxLabel);
float boxFloat(std::string_view text, std::string_view boxLabel);

}  // namespace quarlex
