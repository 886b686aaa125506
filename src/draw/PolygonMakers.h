// The drawing's makers of its own outputs from the polygon records (draw/PolygonRecord.h): the
// report lines, the outline strings, the map's requests. One of each per worker; each keeps the
// state of its own text from one polygon to the next.
#pragma once

#include <string>

#include "common/TextBuffer.h"
#include "draw/DrawReport.h"
#include "draw/MapRequests.h"
#include "draw/PolygonRecord.h"
#include "draw/VertexTextCache.h"

namespace quarlex {

// The polygon lines of the report "$.txt".
class ReportLines {
  public:
    ReportLines(const ScanTables& tables, DrawReport& report) : t_(tables), report_(report) {}
    void polygon(const PolygonRecord& r);

  private:
    const ScanTables& t_;
    DrawReport& report_;
};

// The outline string of each polygon ("_.txt", and the strings the polygon viewer keeps). A
// polygon whose first point names no vertex goes on from the string of the one before.
class OutlineLines {
  public:
    // Appends the outline line of r, ended by CR LF.
    void polygon(const PolygonRecord& r, std::string& out);

  private:
    void append(int32_t x, int32_t y, int64_t minusHeight, bool colon);
    void append(int32_t number, const RoundedPoint& v);

    TextBuffer outline_;
    VertexTextCache texts_;
};

// The map's draw requests of each polygon.
void mapRequests(const PolygonRecord& r, MapRequests& map);

}  // namespace quarlex
