/*
 * Looks up English texts in a table built from the embedded .ts text. The first lookup parses the
 * whole text, and later ones search the same table by context, source and comment together. The
 * parser is a plain tag scan that confines each search to the enclosing context or message, and it
 * replaces entities only once an element has been cut out.
 */
#include "translation/EmbeddedTranslation.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace quarlex {

namespace {

struct Entry {
    std::vector<std::string> forms;  // one form, or the singular and the plural
};

// The text between the tags, its entities replaced (lupdate writes the five of XML).
std::string unescaped(std::string_view s) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        bool replaced = false;
        if (s[i] == '&') {
            // A single pass that jumps over the entity just read, so its result is not read again:
            // &amp;lt; gives &lt; and not a bare less-than sign.
            for (const auto& [name, c] : kEntities) {
                if (s.substr(i, name.size()) == name) {
                    out.push_back(c);
                    i += name.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out.push_back(s[i]);
    }
    return out;
}

// The contents of the first <tag>...</tag> in [from, end) of text, and where it ends; npos when
// there is none. An empty element (<tag/>) has empty contents.
std::string_view element(std::string_view text, std::string_view tag, size_t from, size_t end,
                         size_t* after = nullptr) {
    const std::string open = "<" + std::string(tag);
    // Looked for within [from, end) alone: most messages have no comment.
    text = text.substr(0, std::min(end, text.size()));
    for (size_t at = text.find(open, from); at < end; at = text.find(open, at + 1)) {
        const size_t close = text.find('>', at);
        if (close == std::string_view::npos) return {};
        // In range: open holds no '>', so the one found lies at or after this character.
        const char next = text[at + open.size()];
        if (next != '>' && next != ' ' && next != '/') continue;  // another tag, <nameX>
        if (text[close - 1] == '/') {
            if (after) *after = close + 1;
            return text.substr(close + 1, 0);
        }
        const size_t stop = text.find("</" + std::string(tag) + ">", close);
        if (stop == std::string_view::npos || stop > end) return {};
        if (after) *after = stop;
        return text.substr(close + 1, stop - close - 1);
    }
    if (after) *after = std::string_view::npos;
    return {};
}

std::string keyOf(std::string_view context, std::string_view source, std::string_view comment) {
    // The separators keep the parts apart: context "ab" with source "c" must not share a key with
    // "a" and "bc".
    std::string key(context);
    key.push_back('\x1f');
    key.append(source);
    key.push_back('\x1f');
    key.append(comment);
    return key;
}

using Table = std::unordered_map<std::string, Entry>;

Table readTable(std::string_view ts) {
    Table table;
    size_t at = 0;
    for (;;) {
        at = ts.find("<context>", at);
        if (at == std::string_view::npos) break;
        const size_t end = ts.find("</context>", at);
        if (end == std::string_view::npos) break;
        const std::string context = unescaped(element(ts, "name", at, end));
        for (size_t m = ts.find("<message", at); m < end; m = ts.find("<message", m + 1)) {
            const size_t stop = ts.find("</message>", m);
            // npos is the largest size_t, so a message that is never closed also ends the scan of
            // this context.
            if (stop > end) break;
            const std::string source = unescaped(element(ts, "source", m, stop));
            const std::string comment = unescaped(element(ts, "comment", m, stop));
            const std::string_view translation = element(ts, "translation", m, stop);
            Entry entry;
            if (translation.find("<numerusform") != std::string_view::npos) {
                size_t f = 0;
                for (;;) {
                    size_t after = 0;
                    const std::string_view form =
                        element(translation, "numerusform", f, translation.size(), &after);
                    if (after == std::string_view::npos) break;
                    entry.forms.push_back(unescaped(form));
                    f = after + 1;
                }
            } else {
                entry.forms.push_back(unescaped(translation));
            }
            // Stored entries have a first form with text, which lets the lookup take forms[0]
            // unchecked. Of two messages with the same key, emplace keeps the earlier.
            if (!entry.forms.empty() && !entry.forms.front().empty())
                table.emplace(keyOf(context, source, comment), std::move(entry));
        }
        at = end;
    }
    return table;
}

const Table& english() {
    // Built once, on the first call, even when several threads ask together.
    static const Table table = readTable(englishTranslationText());
    return table;
}

}  // namespace

// Without an entry it returns false and leaves shown as it was. With two forms, n = 0 or 2 picks
// the second, n = 1 or a negative n the first. context and text must not be null, as they become
// string views.
bool translateFromEmbeddedEnglish(const char* context, const char* text, const char* disambiguation,
                                  int n, std::string& shown) {
    const Table& table = english();
    const auto it = table.find(keyOf(context, text, disambiguation ? disambiguation : ""));
    if (it == table.end()) return false;
    const std::vector<std::string>& forms = it->second.forms;
    // English: the singular for 1, the plural for any other count.
    shown = forms[n >= 0 && n != 1 && forms.size() > 1 ? 1 : 0];
    return true;
}

}  // namespace quarlex
