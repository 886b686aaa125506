// The French message of each finding, with its values: "point 2 : index de vertex 40, le fichier
// a 32 vertex".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "check/CheckRules.h"
#include "common/LineFormat.h"

namespace quarlex {

// A finding before it is put into words: the check makes a room's findings in the order of their
// offsets and puts them into words in batches.
struct RawFinding {
    Rule rule;
    uint64_t offset;
    int64_t v[5];  // the values the message names, by rule
};

// A message being put together; its storage is kept from one finding to the next.
class Message {
  public:
    void clear() { s_.clear(); }
    Message& operator<<(std::string_view text) {
        s_.append(text);
        return *this;
    }
    Message& operator<<(const char* text) { return *this << std::string_view(text); }
    template <typename N, typename = std::enable_if_t<std::is_integral_v<N>>>
    Message& operator<<(N n) {
        char b[24];
        s_.append(b, static_cast<size_t>(line::decimal(b, static_cast<int64_t>(n)) - b));
        return *this;
    }
    // "0 mot", "1 mot", "3 mots": French takes the singular below 2.
    Message& count(int64_t n, std::string_view one, std::string_view many) {
        return *this << n << " " << (n > -2 && n < 2 ? one : many);
    }
    // A coordinate in the check's style: two decimals after a comma, "-96,50".
    Message& coordinate(float value);
    std::string_view view() const { return s_; }

  private:
    std::string s_;
};

// What a message names besides the finding's own values.
struct MessageContext {
    std::string_view formText;        // the first bytes of the file, as shown
    bool midnight = false;            // the form the file is checked in
    std::string_view truncatedField;  // the field expected where the file ends
    // The vertices a room can name, in file order (plan x, height, plan y), for the messages
    // that show one.
    const std::vector<std::array<float, 3>>* vertices = nullptr;
};

// "vertex 88 (512,00 ; 0,00 ; -96,50)": vertex index (from 0) by the number the drawing's report
// gives it (from 1) and, when vertices holds it, its three floats in file order.
void vertexText(Message& m, const std::vector<std::array<float, 3>>* vertices, int64_t index);

// Puts finding f into words in m (which the caller clears).
void describeFinding(const RawFinding& f, const MessageContext& context, Message& m);

}  // namespace quarlex
