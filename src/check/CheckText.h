// The text form of a check: a head naming the file and its form, one line per finding in file
// order ("polygone 12, octet 4567 : erreur (vertex-ref) : mot 3 ...", "fichier, octet 0 : ..."
// for the file as a whole), the unparsed bytes of a Midnight trailer, and the summary; in the
// report's French, or for the command line in the interface's language. The file
// "-verif.txt" holds it in Windows-1252 with CR LF; the command line prints it as UTF-8 lines.
#pragma once

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "check/CheckMessages.h"
#include "check/CheckSink.h"
#include "common/ByteIo.h"

namespace quarlex {

enum class TextEncoding { windows1252CrLf, utf8Lf };

class CheckTextWriter final : public CheckPrinter {
  public:
    // shown: the words of the interface's language, for the lines a user reads (nullptr: the
    // report's French); the findings then show their messages in that language.
    CheckTextWriter(ByteSink& sink, TextEncoding encoding, const MessageWords* shown = nullptr);

    void head(const CheckHead& head, TextBuffer& out) const override;
    void findings(const FindingBlock& block, TextBuffer& out) const override;
    void unparsed(const UnparsedBytes& bytes, TextBuffer& out) const override;
    void summary(const CheckTotals& totals, TextBuffer& out) const override;

  private:
    void line(std::string_view utf8, TextBuffer& out) const;
    char* findingLine(char* p, const Finding& f) const;
    std::string sentence(int id, std::initializer_list<std::string_view> values,
                         int64_t count = 1) const;

    TextEncoding encoding_;
    const MessageWords& words_;
    bool shown_;
    // A short text already in the line's encoding, kept in a fixed block so that it is copied
    // whole, the bytes past its length overwritten by what follows.
    struct Padded {
        static constexpr size_t kBlock = 64;
        Padded() = default;
        explicit Padded(std::string_view s);
        // Writes the text at p, with a block of room there; returns the end of the text.
        [[gnu::always_inline]] char* put(char* p) const {
            if (length <= kBlock) [[likely]]
                std::memcpy(p, block, kBlock);
            else
                std::memcpy(p, text.data(), length);
            return p + length;
        }
        std::string text;  // when longer than a block
        char block[kBlock] = {};
        size_t length = 0;
    };
    // A finding's line cut at its places, each literal run already in the text's encoding.
    struct LineRun {
        std::string text;
        int place;  // 0 room, 1 offset, 2 level, 3 code, 4 message; -1 after the last run
    };
    // The line of a rule at a level cut at the places that change from one finding to the next:
    // the level, the code and the line's end are in the texts.
    struct LinePart {
        Padded text;
        int place;  // 0 room, 1 offset, 4 message; -1 after the last text
    };
    void addLineParts(const std::vector<LineRun>& runs, Rule rule, Severity severity);
    const LinePart* lineParts(bool file, Rule rule, Severity severity) const {
        return &parts_[partsStart_[(file ? kRuleCount : 0) + static_cast<size_t>(rule)]
                                  [static_cast<size_t>(severity)]];
    }
    std::vector<LinePart> parts_;
    std::array<std::array<uint32_t, kSeverityCount>, 2 * kRuleCount> partsStart_{};
    // The longest the literal parts of a finding's line are, and the severities' names, encoded.
    size_t lineWords_ = 0;
    std::string severityNames_[kSeverityCount];
};

}  // namespace quarlex
