/*
 * Sorts polygons into a uniform grid by their outline boxes and answers clicks from it. The
 * constructor reads the boxes, chooses a cell size, then fills one packed list in two passes, the
 * first counting and the second placing. A pick turns the click into a box, gathers the candidates
 * of the cells it meets, and tests their real outlines. Since the grid keeps indices and no
 * outline points, a pick must be given the geometry the grid was built from.
 */
#include "view/PolygonGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarlex {

namespace {

// A polygon over this limit goes to large_ once instead of being repeated in thousands of cells.
constexpr int kMaxCellsPerPolygon = 4096;
constexpr int kMaxColumns = 4096;  // on each axis

// An outline's box while the grid is built, in the floats the steps hold: half a UserBox.
struct OutlineBox {
    static constexpr float kNone = std::numeric_limits<float>::infinity();
    float minX = kNone, minY = kNone, maxX = -kNone, maxY = -kNone;
    bool empty() const { return minX > maxX; }
    void widen(float x, float y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // Call it on a non-empty box: the infinities of an empty one would come out as a box covering
    // the whole plane.
    UserBox user() const {
        UserBox b;
        b.widen(minX, minY), b.widen(maxX, maxY);
        return b;
    }
};

// The outline points of polygon index, in drawing units.
void outlineOf(const MapGeometry& g, size_t index, std::vector<GeometryStep>& steps,
               std::vector<UserPoint>& out) {
    // Both vectors are the caller's scratch space, refilled here so that one pick can reuse their
    // memory for its candidates.
    g.steps(index, steps);
    out.clear();
    for (const GeometryStep& s : steps) {
        if (s.colour == StepColour::outline) out.push_back({s.x, s.y});
    }
}

// The shoelace sum: its sign follows the direction of the ring, hence the absolute value. The
// square (0,0), (2,0), (2,2), (0,2) sums to 8, so its area is 4. For an empty ring j wraps round,
// but the loop does not run.
double ringArea(const std::vector<UserPoint>& ring) {
    double twice = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        twice += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
    }
    return std::fabs(twice) / 2;
}

}  // namespace

bool ringHolds(const std::vector<UserPoint>& ring, UserPoint at) {
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const UserPoint a = ring[i], b = ring[j];
        // Counts the edges crossed going towards larger x. Comparing both ends with the same
        // strict test counts a corner at this height once, and skips level edges, which would
        // divide by zero.
        if ((a.y > at.y) != (b.y > at.y) && at.x < (b.x - a.x) * (at.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Works in pixels relative to at, because the two axes may have different scales. An empty path
// gives a huge distance, so the picks drop it beforehand.
double pathDistancePixels(const std::vector<UserPoint>& path, UserPoint at, const MapView& view) {
    const double sx = 1 / view.unitsPerPixelX(), sy = 1 / view.unitsPerPixelY();
    double best = 1e300;
    for (size_t i = 0; i < path.size(); ++i) {
        // The path is not closed: its last point pairs with itself, which also lets a path of one
        // point have a distance.
        const UserPoint a = path[i], b = path[i + 1 < path.size() ? i + 1 : i];
        const double ax = (a.x - at.x) * sx, ay = (a.y - at.y) * sy;
        const double bx = (b.x - at.x) * sx, by = (b.y - at.y) * sy;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        // Where the nearest point lies along the segment, held between its ends. From (-3, 4) to
        // (3, 4), t is 18 / 36 = 0.5 and the distance 4.
        const double t = len2 == 0 ? 0 : std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0);
        const double ex = ax + t * dx, ey = ay + t * dy;
        best = std::min(best, ex * ex + ey * ey);
    }
    return std::sqrt(best);
}

PolygonGrid::PolygonGrid(const MapGeometry& geometry) {
    const size_t n = geometry.polygonCount();
    // Each polygon's outline box, in one walk through the geometry.
    std::vector<OutlineBox> boxes(n);
    // Set at the start of a polygon, before its steps arrive; boxes keeps its size during the
    // walk, so the pointer stays valid.
    OutlineBox* box = nullptr;
    geometry.forEachPolygon([&](size_t i) { box = &boxes[i]; },
                            [&](const GeometryStep& s) {
                                if (s.colour == StepColour::outline) box->widen(s.x, s.y);
                            });
    for (const OutlineBox& b : boxes) {
        if (!b.empty()) extent_.widen(b.minX, b.minY), extent_.widen(b.maxX, b.maxY);
    }
    // With columns_ still 0, cellsOf refuses every box and picks find nothing. Past this point
    // sides has at least one element, which the median needs.
    if (extent_.empty()) return;
    // Cells twice the usual polygon's size: most polygons meet one to four cells, and a click
    // looks at the few polygons listed in its cell.
    std::vector<float> sides;
    sides.reserve(n);
    for (const OutlineBox& b : boxes) {
        if (!b.empty()) sides.push_back(std::max(b.maxX - b.minX, b.maxY - b.minY));
    }
    // The median needs no full sort, and a few huge polygons hardly move it.
    std::nth_element(sides.begin(), sides.begin() + sides.size() / 2, sides.end());
    const double w = std::max(extent_.maxX - extent_.minX, 1e-9),
                 h = std::max(extent_.maxY - extent_.minY, 1e-9);
    double cell = std::max({2.0 * sides[sides.size() / 2], w / kMaxColumns, h / kMaxColumns, 1e-9});
    // A few far-off polygons must not make a grid of empty cells: at most four per polygon.
    const double cells = std::ceil(w / cell) * std::ceil(h / cell),
                 roomFor = std::max(4.0 * n, 1024.0);
    // Both axes grow by the same factor, hence the square root: 100 polygons over 1000 x 1000
    // cells have room for 1024, so the cell grows 31.25 times and leaves 32 x 32.
    if (cells > roomFor) cell *= std::sqrt(cells / roomFor);
    columns_ = std::clamp(static_cast<int>(std::ceil(w / cell)), 1, kMaxColumns);
    rows_ = std::clamp(static_cast<int>(std::ceil(h / cell)), 1, kMaxColumns);
    // Stretches the whole number of cells exactly over the extent.
    cellWidth_ = w / columns_, cellHeight_ = h / rows_;

    cellStart_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
    // Both passes go through this one walk, so the places filled match the places counted. Cell -1
    // stands for a polygon that is too large.
    const auto spread = [&](auto&& onCell) {
        for (size_t i = 0; i < n; ++i) {
            int c0, r0, c1, r1;
            if (boxes[i].empty() || !cellsOf(boxes[i].user(), c0, r0, c1, r1)) continue;
            if (int64_t{c1 - c0 + 1} * (r1 - r0 + 1) > kMaxCellsPerPolygon) {
                onCell(static_cast<uint32_t>(i), -1);
                continue;
            }
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) onCell(static_cast<uint32_t>(i), r * columns_ + c);
        }
    };
    // Counting one slot further on lets the running sum turn counts into starts: counts 2, 0, 3
    // are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    spread([&](uint32_t, int cell) {
        if (cell >= 0) ++cellStart_[static_cast<size_t>(cell) + 1];
    });
    for (size_t k = 1; k < cellStart_.size(); ++k) cellStart_[k] += cellStart_[k - 1];
    entries_.resize(cellStart_.back());
    // Write positions that advance as cells fill, while cellStart_ keeps the starts for later
    // look-ups.
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    spread([&](uint32_t polygon, int cell) {
        if (cell < 0)
            large_.push_back(polygon);
        else
            entries_[fill[static_cast<size_t>(cell)]++] = polygon;
    });
}

bool PolygonGrid::cellsOf(const UserBox& box, int& c0, int& r0, int& c1, int& r1) const {
    if (columns_ == 0 || box.maxX < extent_.minX || box.minX > extent_.maxX ||
        box.maxY < extent_.minY || box.minY > extent_.maxY) {
        return false;
    }
    // The clamp puts a point on the far edge in the last cell, and cuts a box that reaches past
    // the extent: with 4 columns over 0 to 100, x = 100 gives 4, held to 3.
    const auto column = [&](double x) {
        return std::clamp(static_cast<int>(std::floor((x - extent_.minX) / cellWidth_)), 0,
                          columns_ - 1);
    };
    const auto row = [&](double y) {
        return std::clamp(static_cast<int>(std::floor((y - extent_.minY) / cellHeight_)), 0,
                          rows_ - 1);
    };
    c0 = column(box.minX), c1 = column(box.maxX), r0 = row(box.minY), r1 = row(box.maxY);
    return true;
}

template <typename OnCandidate>
void PolygonGrid::forEachCandidate(const UserBox& box, OnCandidate&& onCandidate) const {
    // The large polygons are candidates wherever the box lies, even when it meets no cell.
    std::vector<uint32_t> seen(large_);
    int c0, r0, c1, r1;
    if (cellsOf(box, c0, r0, c1, r1)) {
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const size_t k = static_cast<size_t>(r) * columns_ + c;
                seen.insert(seen.end(), entries_.begin() + cellStart_[k],
                            entries_.begin() + cellStart_[k + 1]);
            }
        }
    }
    // A polygon listed in several cells must be offered once. The increasing order also matters:
    // the single picks settle ties by which candidate comes first.
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    for (uint32_t i : seen) onCandidate(static_cast<size_t>(i));
}

std::optional<size_t> PolygonGrid::pickInside(const MapGeometry& geometry, UserPoint at) const {
    UserBox here;
    here.widen(at.x, at.y);
    std::vector<GeometryStep> steps;
    std::vector<UserPoint> ring;
    std::optional<size_t> best;
    double bestArea = 0;
    forEachCandidate(here, [&](size_t i) {
        outlineOf(geometry, i, steps, ring);
        if (ring.size() < 3 || !ringHolds(ring, at)) return;
        const double area = ringArea(ring);
        // Strictly smaller, so among equal areas the lowest index stays.
        if (!best || area < bestArea) best = i, bestArea = area;
    });
    return best;
}

namespace {

// The map box within radius pixels of a point.
UserBox boxAround(UserPoint at, const MapView& view, double radius) {
    // A radius of 5 pixels at 2 units per pixel reaches 10 units to either side.
    const double rx = std::fabs(radius * view.unitsPerPixelX()),
                 ry = std::fabs(radius * view.unitsPerPixelY());
    UserBox around;
    around.widen(at.x - rx, at.y - ry);
    around.widen(at.x + rx, at.y + ry);
    return around;
}

}  // namespace

std::optional<size_t> PolygonGrid::pickNearest(const MapGeometry& geometry, UserPoint at,
                                               const MapView& view, double radius) const {
    const UserBox around = boxAround(at, view, radius);
    std::vector<GeometryStep> steps;
    std::vector<UserPoint> path;
    std::optional<size_t> best;
    // Starting at the radius makes it the cut-off too.
    double bestDistance = radius;
    forEachCandidate(around, [&](size_t i) {
        outlineOf(geometry, i, steps, path);
        if (path.empty()) return;
        const double d = pathDistancePixels(path, at, view);
        // An equal distance replaces the earlier find, so the highest index wins a tie, the
        // opposite of pickInside.
        if (d <= bestDistance) best = i, bestDistance = d;
    });
    return best;
}

namespace {

// The indices of candidates in increasing order of their key; among equal keys the one the single
// pick keeps first (the first in file order, or the last with laterFirst).
std::vector<size_t> byKey(std::vector<std::pair<double, size_t>>& found, bool laterFirst) {
    std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        // The index settles equal keys, so the order is fully determined although std::sort is not
        // stable.
        if (a.first != b.first) return a.first < b.first;
        return laterFirst ? a.second > b.second : a.second < b.second;
    });
    std::vector<size_t> order;
    order.reserve(found.size());
    for (const auto& f : found) order.push_back(f.second);
    return order;
}

}  // namespace

std::vector<size_t> PolygonGrid::stackInside(const MapGeometry& geometry, UserPoint at) const {
    UserBox here;
    here.widen(at.x, at.y);
    std::vector<GeometryStep> steps;
    std::vector<UserPoint> ring;
    std::vector<std::pair<double, size_t>> found;
    forEachCandidate(here, [&](size_t i) {
        outlineOf(geometry, i, steps, ring);
        if (ring.size() >= 3 && ringHolds(ring, at)) found.emplace_back(ringArea(ring), i);
    });
    // Lower index first on equal areas, as in pickInside.
    return byKey(found, false);
}

std::vector<size_t> PolygonGrid::stackNearest(const MapGeometry& geometry, UserPoint at,
                                              const MapView& view, double radius) const {
    const UserBox around = boxAround(at, view, radius);
    std::vector<GeometryStep> steps;
    std::vector<UserPoint> path;
    std::vector<std::pair<double, size_t>> found;
    forEachCandidate(around, [&](size_t i) {
        outlineOf(geometry, i, steps, path);
        if (path.empty()) return;
        const double d = pathDistancePixels(path, at, view);
        if (d <= radius) found.emplace_back(d, i);
    });
    // Higher index first on equal distances, so the front of the stack is what pickNearest
    // returns.
    return byKey(found, true);
}

// Counts reserved capacity, which can exceed the elements in use.
size_t PolygonGrid::bytes() const {
    return sizeof(*this) +
           (cellStart_.capacity() + entries_.capacity() + large_.capacity()) * sizeof(uint32_t);
}

}  // namespace quarlex
