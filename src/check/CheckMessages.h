// The message of each finding, with its values: "point 2 : index de vertex 40, le fichier a 32
// vertex" in the report's French, "point 2: vertex index 40, the file has 32 vertices" in English.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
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

class MessageWords;

// A message being put together, in a buffer kept from one finding to the next. The buffer has
// kSlack bytes past what is written, so that short texts are copied into it and out of it in
// whole blocks of kSlack bytes.
class Message {
  public:
    static constexpr size_t kSlack = 16;
    void clear() { size_ = 0; }
    // Room for n bytes at the end (and kSlack more); advance() takes the end of what was written.
    char* need(size_t n) {
        if (s_.size() - size_ < n + kSlack) grow(n + kSlack);
        return s_.data() + size_;
    }
    void advance(const char* end) { size_ = static_cast<size_t>(end - s_.data()); }
    Message& operator<<(std::string_view text) {
        std::memcpy(need(text.size()), text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    Message& operator<<(const char* text) { return *this << std::string_view(text); }
    template <typename N, typename = std::enable_if_t<std::is_integral_v<N>>>
    Message& operator<<(N n) {
        advance(line::decimal(need(line::kNumberMax), static_cast<int64_t>(n)));
        return *this;
    }
    // A coordinate in the check's style: two decimals after the point given, "-96,50".
    Message& coordinate(float value, char point = ',');
    // The text, with kSlack readable bytes past its end.
    std::string_view view() const { return {s_.data(), size_}; }
    size_t size() const { return size_; }

  private:
    void grow(size_t n) { s_.resize(std::max(2 * s_.size(), size_ + n)); }
    std::string s_;
    size_t size_ = 0;
};

// What a message names besides the finding's own values.
struct MessageContext {
    std::string_view formText;        // the first bytes of the file, as shown
    bool midnight = false;            // the form the file is checked in
    std::string_view truncatedField;  // the field expected where the file ends
    // The vertices a room can name, in file order (plan x, height, plan y), for the messages
    // that show one.
    const std::vector<std::array<float, 3>>* vertices = nullptr;
    // The words of the interface's language, for a text form that shows them (nullptr: French
    // alone), and the field expected where the file ends in that language.
    const MessageWords* shown = nullptr;
    std::string_view shownTruncatedField;
};

// The messages' sentences in one language, each with places %1 to %9 for its values, and how
// the language picks the singular or the plural sentence.
class MessageWords {
  public:
    // A sentence cut at its places: literal runs, each followed by the value of one place.
    struct Pattern {
        std::string text;
        // The text followed by Message::kSlack zero bytes, so that its runs are copied in blocks.
        std::string padded;
        struct Run {
            uint32_t start, length;
            int8_t place;  // 0 to 8, -1 after the last run
        };
        std::vector<Run> runs;
    };
    static constexpr int kSentenceCount = 41;

    // The report's French, as the sources stand.
    static const MessageWords& french();
    // The interface's language, through the translator installed; nullptr when it is French.
    static std::unique_ptr<MessageWords> ofInterface();

    const Pattern& sentence(int id, int64_t count = 1, bool frenchPlural = false) const;
    char decimalPoint() const { return decimalPoint_; }
    std::string_view attributeName(uint8_t type) const;

  private:
    MessageWords() = default;
    bool english_ = false;
    char decimalPoint_ = ',';
    std::array<std::array<Pattern, 2>, kSentenceCount> sentences_;  // one, many
    // Each followed by Message::kSlack zero bytes, so that it is copied in blocks.
    std::array<std::string, 14> attributeNames_;
};

// Puts finding f into words in m (which the caller clears), in French or in words.
void describeFinding(const RawFinding& f, const MessageContext& context, Message& m,
                     const MessageWords& words = MessageWords::french());

// "vertex 88 (512,00 ; 0,00 ; -96,50)": vertex index (from 0) by the number the drawing's report
// gives it (from 1) and, when vertices holds it, its three floats in file order; in French, for
// the files that name vertices.
void vertexText(Message& m, const std::vector<std::array<float, 3>>* vertices, int64_t index);

}  // namespace quarlex
