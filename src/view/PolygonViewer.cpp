#include "view/PolygonViewer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "common/BoxNumber.h"
#include "common/Rounding.h"
#include "view/Oblique.h"

namespace quarlex {

namespace {

constexpr const char* kRefusal = "Mauvaise valeur de polygone";

// Reads an outline number: a plain integer at once, anything else through the box-text parser.
bool readNumber(std::string_view token, double& value) {
    int64_t whole = 0;
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, whole);
    if (ec == std::errc() && ptr == end) {
        value = static_cast<double>(whole);
        return true;
    }
    const BoxNumber<double> n = parseBoxDouble(token);
    value = n.value;
    return n.status == BoxNumberStatus::ok;
}

// Calls onPoint(x, y, d) for each whole triple of numbers in text; stops at the first piece that
// is not a number, and drops an unfinished last triple.
template <typename OnPoint>
void forEachPoint(std::string_view text, OnPoint&& onPoint) {
    double triple[3];
    int filled = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const size_t end = std::min(text.find(' ', i), text.size());
        if (!readNumber(text.substr(i, end - i), triple[filled])) return;
        i = end;
        if (++filled == 3) {
            onPoint(triple[0], triple[1], triple[2]);
            filled = 0;
        }
    }
}

struct Extents {
    int32_t min[3] = {99999999, 99999999, 99999999};
    int32_t max[3] = {-99999999, -99999999, -99999999};

    void widen(double x, double y, double d) {
        const int32_t v[3] = {roundHalfEvenToInt32(x), roundHalfEvenToInt32(y),
                              roundHalfEvenToInt32(d)};
        for (int k = 0; k < 3; ++k) {
            if (v[k] < min[k]) min[k] = v[k];
            if (v[k] > max[k]) max[k] = v[k];
        }
    }
};

// The selected items: either the pieces of the text between single spaces, or the numbers of a
// range from head to tail, walked without writing them out.
class Selection {
  public:
    // Returns false when the range form is refused (a head or tail that is not a number).
    bool parse(std::string_view getpolyText) {
        text_.assign(getpolyText);
        if (text_.empty() || text_.back() != ' ') text_.push_back(' ');
        const size_t dash = text_.find('-');
        if (dash == std::string::npos) return true;
        const BoxNumber<double> head = parseBoxDouble(std::string_view(text_).substr(0, dash));
        const BoxNumber<double> tail = parseBoxDouble(std::string_view(text_).substr(dash + 1));
        if (head.status != BoxNumberStatus::ok || tail.status != BoxNumberStatus::ok) return false;
        range_ = true;
        head_ = head.value;
        tail_ = tail.value;
        return true;
    }

    // Calls onItem(isNumber, value) for each item in order while it returns true; returns false
    // when an item stopped the walk.
    template <typename OnItem>
    bool forEachItem(OnItem&& onItem) const {
        if (range_) {
            for (double v = head_; v <= tail_; v += 1) {
                if (!onItem(true, v)) return false;
            }
            return true;
        }
        const std::string_view text(text_);
        size_t start = 0;
        for (size_t space = text.find(' '); space != std::string_view::npos;
             space = text.find(' ', start)) {
            const BoxNumber<double> n = parseBoxDouble(text.substr(start, space - start));
            if (!onItem(n.status == BoxNumberStatus::ok, n.value)) return false;
            start = space + 1;
        }
        return true;
    }

  private:
    std::string text_;
    bool range_ = false;
    double head_ = 0, tail_ = 0;
};

std::string_view outlinePart(std::string_view entry) { return entry.substr(0, entry.find(':')); }

// The outline numbers are whole (the scan writes them), so the kept steps hold them exactly;
// the oblique height is minus the third number.
void drawPoints(std::string_view text, bool view3d, std::optional<Rgb> colour,
                DrawingSurface& surface, MapGeometry* kept) {
    bool first = true;
    forEachPoint(text, [&](double x, double y, double d) {
        const float sx = static_cast<float>(x);
        // d is minus the height, as the outline strings hold it.
        const float sy = static_cast<float>(view3d ? obliqueY(y, -d) : y);
        if (first)
            surface.point(sx, sy, colour);
        else
            surface.lineTo(sx, sy, colour);
        if (kept) {
            kept->step(first ? StepKind::plot : StepKind::lineTo,
                       colour ? StepColour::blue : StepColour::outline, roundHalfEvenToInt64(x),
                       roundHalfEvenToInt64(y), -roundHalfEvenToInt64(d));
        }
        first = false;
    });
}

// The viewer over any store of outline strings: entryOf(p) gives polygon p's, valid until the
// next call.
template <typename EntryOf>
std::optional<std::string> view(std::string_view getpolyText, int64_t polygonCount,
                                EntryOf&& entryOfNumber, bool view3d, DrawingSurface& surface,
                                std::optional<MapGeometry>* kept) {
    Selection selection;
    if (!selection.parse(getpolyText)) return std::string(kRefusal);
    surface.clear();
    MapGeometry* geometry = nullptr;
    if (kept)
        geometry = &kept->emplace(view3d ? MapGeometry::Projection::oblique
                                         : MapGeometry::Projection::plan);

    const auto entryOf = [&](double value) { return entryOfNumber(roundHalfEvenToInt64(value)); };

    Extents extents;
    const bool accepted = selection.forEachItem([&](bool isNumber, double value) {
        if (!isNumber || value < 1 || value > static_cast<double>(polygonCount)) return false;
        forEachPoint(outlinePart(entryOf(value)),
                     [&](double x, double y, double d) { extents.widen(x, y, d); });
        return true;
    });
    if (!accepted) return std::string(kRefusal);

    // The margin is added in 64 bits, so that extents at the ends of the 32-bit range stay whole.
    int64_t lo[3], hi[3];
    for (int k = 0; k < 3; ++k)
        lo[k] = int64_t{extents.min[k]} - 50, hi[k] = int64_t{extents.max[k]} + 50;
    float corners[4];
    if (view3d) {
        corners[0] = static_cast<float>(lo[0]),
        corners[1] = static_cast<float>(obliqueY(double(lo[1]), -double(lo[2])));
        corners[2] = static_cast<float>(hi[0]),
        corners[3] = static_cast<float>(obliqueY(double(hi[1]), -double(hi[2])));
    } else {
        corners[0] = static_cast<float>(lo[0]), corners[1] = static_cast<float>(lo[1]);
        corners[2] = static_cast<float>(hi[0]), corners[3] = static_cast<float>(hi[1]);
    }
    surface.setView(corners[0], corners[1], corners[2], corners[3]);
    if (geometry) geometry->setFraming(corners[0], corners[1], corners[2], corners[3]);

    selection.forEachItem([&](bool, double value) {
        const std::string_view entry = entryOf(value);
        if (geometry) geometry->beginPolygon(roundHalfEvenToInt64(value), -1);
        drawPoints(outlinePart(entry), view3d, std::nullopt, surface, geometry);
        const size_t colon = entry.find(':');
        std::string_view rest = colon == std::string_view::npos ? entry : entry.substr(colon + 1);
        // Each piece between colons is a segment, the last one included.
        for (;;) {
            const size_t next = rest.find(':');
            drawPoints(rest.substr(0, next), view3d, kBlue, surface, geometry);
            if (next == std::string_view::npos) break;
            rest.remove_prefix(next + 1);
        }
        return true;
    });
    if (geometry) geometry->finish();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> voirpol(std::string_view getpolyText, const PolygonOutlines& state,
                                   bool view3d, DrawingSurface& surface,
                                   std::optional<MapGeometry>* kept) {
    return view(
        getpolyText, state.polygonCount, [&](int64_t p) { return state.outline(p); }, view3d,
        surface, kept);
}

std::optional<std::string> voirpol(std::string_view getpolyText, const KeptOutlines& outlines,
                                   int64_t polygonCount, bool view3d, DrawingSurface& surface,
                                   std::optional<MapGeometry>* kept) {
    std::string text;
    return view(
        getpolyText, polygonCount,
        [&](int64_t p) {
            outlines.outline(p, text);
            return std::string_view(text);
        },
        view3d, surface, kept);
}

}  // namespace quarlex
