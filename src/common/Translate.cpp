/*
 * Turns source texts into interface texts through one translator shared by the whole process, and
 * puts counts and values into them.
 */
#include "common/Translate.h"

#include <atomic>
#include <vector>

namespace quarlex {

namespace {
std::atomic<Translator> installed{nullptr};
}  // namespace

void installTranslator(Translator translator) { installed.store(translator); }

std::string translate(const char* context, const char* text, const char* disambiguation, int n) {
    // Loaded once, so the null test and the call see the same pointer even if another thread
    // installs a new one between them.
    const Translator translator = installed.load();
    std::string result;
    // The assignment also discards whatever a translator that returned false had put in result.
    if (!translator || !translator(context, text, disambiguation, n, result)) result = text;
    if (n < 0) return result;
    const std::string count = std::to_string(n);
    for (size_t at = result.find("%n"); at != std::string::npos; at = result.find("%n", at)) {
        result.replace(at, 2, count);
        at += count.size();
    }
    return result;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    const std::vector<std::string_view> v(values);
    std::string out;
    out.reserve(pattern.size() + 32);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const size_t index = static_cast<size_t>(pattern[i + 1] - '1');
            // A place without a value stays as written: "%1/%3" with two values keeps "%3". Only
            // one digit is read, so "%12" is the first value followed by "2".
            if (index < v.size()) {
                out.append(v[index]);
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace quarlex
