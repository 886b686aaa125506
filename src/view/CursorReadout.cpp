#include "view/CursorReadout.h"

#include <cstdio>

namespace quarlex {

std::string readoutText(float value, char decimalSeparator) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    std::string s(buf);
    for (char& c : s) {
        if (c == '.') c = decimalSeparator;
    }
    return s;
}

}  // namespace quarlex
