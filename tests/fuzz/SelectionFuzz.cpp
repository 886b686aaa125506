// "Voir Polygone(s)" on any selection text and any outline strings: the only message is
// "Mauvaise valeur de polygone"; a bad range leaves the picture untouched, any other refusal
// leaves it cleared and empty; an accepted selection clears, sets the view once, then draws
// points and lines only. When the selection and the outlines hold plain whole numbers (what
// "&Dessiner" leaves), the calls are exactly those of the zoom with its margin of 50.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "draw/PolygonOutlines.h"
#include "fuzz/FuzzSupport.h"
#include "view/PolygonViewer.h"
#include "view/RecordingSurface.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

// The leading space lets call texts be joined directly: "point" + text(150) + text(-4.5f) gives
// "point 150 -4.5". std::to_chars adds no final zero byte, so the string must end at r.ptr.
std::string text(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return " " + std::string(buf, r.ptr);
}

// Takes an optional minus and then digits only, so "-", "+3", "1.5" and "" are refused. The limit
// of 10 characters keeps std::stoll far from overflow. An out-of-range number is still stored in
// value, so read it only when the result is true.
bool plainWhole(const std::string& s, int64_t lo, int64_t hi, int64_t& value) {
    if (s.empty() || s.size() > 10) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
    }
    value = std::stoll(s);
    return value >= lo && value <= hi;
}

// n separators give n + 1 pieces: an empty text gives one empty piece, and a text ending in the
// separator gives an empty last one. Callers rely on this to read the first piece unchecked or to
// drop the last.
std::vector<std::string> split(const std::string& s, char c) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(c, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// The points of a piece of an outline string when it is made of whole numbers, each followed by
// one space, three per point; nothing when it is not.
std::optional<std::vector<std::array<int64_t, 3>>> plainPoints(const std::string& piece) {
    std::vector<std::array<int64_t, 3>> points;
    if (piece.empty()) return points;
    if (piece.back() != ' ') return std::nullopt;
    // The final space comes off first, or "1 2 3 " would split into four pieces.
    const std::vector<std::string> numbers = split(piece.substr(0, piece.size() - 1), ' ');
    if (numbers.size() % 3 != 0) return std::nullopt;
    for (size_t i = 0; i < numbers.size(); i += 3) {
        std::array<int64_t, 3> p{};
        for (int k = 0; k < 3; ++k) {
            // Seven digits stay under 2^24 = 16777216, so each coordinate, even with the margin
            // added, becomes a float exactly.
            if (!plainWhole(numbers[i + size_t(k)], -9999999, 9999999, p[size_t(k)]))
                return std::nullopt;
        }
        points.push_back(p);
    }
    return points;
}

// The calls for a selection of whole numbers over plain outlines, or nothing when either is not
// plain.
std::optional<std::vector<std::string>> expectedCalls(const std::vector<int64_t>& items,
                                                      const PolygonOutlines& state, bool view3d) {
    std::vector<std::string> calls{"clear"};
    // These start values lie outside the accepted coordinates, so the first point replaces them.
    // With no point at all they remain, and the expected view is inverted: low x from 99999949,
    // high x from -99999949.
    int64_t lo[3] = {99999999, 99999999, 99999999}, hi[3] = {-99999999, -99999999, -99999999};
    std::vector<std::string> draws;
    // In the 3D view the height is y / 3 + z, worked out in double and rounded to float once. The
    // point 10 30 5 is drawn at 10 15, but at 10 30 in the flat view.
    const auto screenY = [&](const std::array<int64_t, 3>& p) {
        return view3d ? float(double(p[1]) / 3 + double(p[2])) : float(p[1]);
    };
    for (int64_t n : items) {
        const std::string entry(state.polygonOutlines[size_t(n)]);
        const size_t colon = entry.find(':');
        const auto outline = plainPoints(entry.substr(0, colon));
        if (!outline) return std::nullopt;
        // Only the part before the first colon widens the limits; the blue segments are drawn but
        // not measured.
        for (const auto& p : *outline) {
            for (int k = 0; k < 3; ++k)
                lo[k] = std::min(lo[k], p[size_t(k)]), hi[k] = std::max(hi[k], p[size_t(k)]);
        }
        const auto drawRun = [&](const std::vector<std::array<int64_t, 3>>& run,
                                 const char* colour) {
            for (size_t i = 0; i < run.size(); ++i) {
                draws.push_back((i == 0 ? "point" : "lineTo") + text(float(run[i][0])) +
                                text(screenY(run[i])) + colour);
            }
        };
        drawRun(*outline, "");
        // Without a colon the whole entry is also its own segment, so its points are drawn twice,
        // first plainly and then in blue. An empty piece after a colon draws nothing.
        const std::vector<std::string> segments =
            split(colon == std::string::npos ? entry : entry.substr(colon + 1), ':');
        for (const auto& s : segments) {
            const auto run = plainPoints(s);
            if (!run) return std::nullopt;
            drawRun(*run, " blue");
        }
    }
    // The margin goes on before the projection. For the single point 10 30 5 the flat view runs
    // from -40 -20 to 60 80, while the 3D heights run from -20/3 - 45 to 80/3 + 55.
    for (int k = 0; k < 3; ++k) lo[k] -= 50, hi[k] += 50;
    if (view3d) {
        calls.push_back("setView" + text(float(lo[0])) +
                        text(float(double(lo[1]) / 3 + double(lo[2]))) + text(float(hi[0])) +
                        text(float(double(hi[1]) / 3 + double(hi[2]))));
    } else {
        calls.push_back("setView" + text(float(lo[0])) + text(float(lo[1])) + text(float(hi[0])) +
                        text(float(hi[1])));
    }
    calls.insert(calls.end(), draws.begin(), draws.end());
    return calls;
}

// The items of a selection of plain whole numbers ("3", "1 4 2", "2-5", " 2 - 5 "); nothing
// for any other text.
std::optional<std::vector<int64_t>> plainSelection(std::string t) {
    // With a space at the end, the last piece of the split is empty, so the pop_back below never
    // drops a number.
    if (t.empty() || t.back() != ' ') t.push_back(' ');
    std::vector<int64_t> items;
    const size_t dash = t.find('-');
    if (dash != std::string::npos) {
        std::string head = t.substr(0, dash), tail = t.substr(dash + 1);
        const auto trim = [](std::string& s) {
            while (!s.empty() && s.front() == ' ') s.erase(s.begin());
            while (!s.empty() && s.back() == ' ') s.pop_back();
        };
        trim(head);
        trim(tail);
        int64_t a = 0, b = 0;
        if (!plainWhole(head, 0, 99, a) || !plainWhole(tail, 0, 99, b)) return std::nullopt;
        // A reversed range such as 5-2 gives an empty list, not nothing: the selection must then
        // be accepted, with a clear and a view but no drawing.
        for (int64_t v = a; v <= b; ++v) items.push_back(v);
        return items;
    }
    std::vector<std::string> pieces = split(t, ' ');
    pieces.pop_back();
    for (const auto& p : pieces) {
        int64_t v = 0;
        if (!plainWhole(p, 0, 99, v)) return std::nullopt;
        items.push_back(v);
    }
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    fuzz::InputBytes input(data, size);
    const bool view3d = input.byte() & 1;
    const std::vector<std::string> lines = split(input.rest(), '\n');
    const std::string& selection = lines[0];
    PolygonOutlines state;
    // Slot 0 is a filler that puts polygon n at index n. After the view byte, the input "2\nA\nB"
    // selects outline B, with polygonCount equal to 2.
    state.polygonOutlines.push_back("");
    for (size_t i = 1; i < lines.size(); ++i) state.polygonOutlines.push_back(lines[i]);
    state.polygonCount = int64_t(lines.size()) - 1;

    test::RecordingSurface surface;
    const std::optional<std::string> message = voirpol(selection, state, view3d, surface);
    if (message) {
        check(*message == "Mauvaise valeur de polygone", "message inattendu : " + *message);
        check(surface.calls.empty() || surface.calls == std::vector<std::string>{"clear"},
              "sélection refusée mais quelque chose a été dessiné");
    } else {
        check(surface.calls.size() >= 2 && surface.calls[0] == "clear" &&
                  surface.calls[1].rfind("setView", 0) == 0,
              "sélection acceptée sans effacement puis mise à l'échelle");
        for (size_t i = 2; i < surface.calls.size(); ++i) {
            const std::string& c = surface.calls[i];
            // The first drawing call, at index 2, must be a point, since a line needs a place to
            // start from.
            check(c.rfind("point ", 0) == 0 || (c.rfind("lineTo ", 0) == 0 && i > 2),
                  "appel inattendu : " + c);
        }
    }
    const std::optional<std::vector<int64_t>> items = plainSelection(selection);
    if (!items) return 0;
    bool inRange = true;
    for (int64_t v : *items) inRange = inRange && v >= 1 && v <= state.polygonCount;
    if (!inRange) {
        check(message.has_value(), "numéro hors de 1.." + std::to_string(state.polygonCount) +
                                       " accepté : " + selection);
        // A number out of range is refused only after the clear, even inside a well-formed range
        // such as 1-9 over three outlines.
        check(surface.calls == std::vector<std::string>{"clear"}, "numéro refusé sans effacement");
        return 0;
    }
    check(!message, "sélection de numéros valides refusée : " + selection);
    const auto expected = expectedCalls(*items, state, view3d);
    if (expected)
        check(surface.calls == *expected, "dessin différent de l'attendu pour : " + selection);
    return 0;
}
