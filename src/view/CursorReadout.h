// The text shown in xmouse and ymouse for a cursor position in user units.
#pragma once

#include <string>

namespace quarlex {

// The shortest text of the single-precision value with at most seven significant digits, with
// the given decimal separator.
std::string readoutText(float value, char decimalSeparator);

}  // namespace quarlex
