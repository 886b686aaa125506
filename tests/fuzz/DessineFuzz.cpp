// The pass of "&Dessiner" on any bytes, in memory, in both forms, with and without the VRML file:
// it succeeds exactly when the file starts with the magic of the form chosen and the PSDL reader
// reads it to its end; otherwise it refuses the form or gives the reader's message. After a success
// the outline strings are number triples (some after a ":"), the outline file holds them line by
// line, the report and the VRML file are whole text files, and the viewer accepts every polygon
// number. (What the command adds on files, the fuzz_commands target checks.)
#include <string>
#include <vector>

#include "fuzz/CommandPasses.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PsdlCommandCheck.h"
#include "view/PolygonViewer.h"
#include "view/RecordingSurface.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

// Decimal whole numbers, each followed by one space, three per point, ":" only before a point.
bool isOutlineString(const std::string& s) {
    size_t i = 0, numbers = 0;
    while (i < s.size()) {
        if (s[i] == ':') {
            if (numbers % 3 != 0) return false;
            ++i;
            continue;
        }
        if (s[i] == '-') ++i;
        const size_t digitsFrom = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == digitsFrom || i == s.size() || s[i] != ' ') return false;
        ++i;
        ++numbers;
    }
    return numbers % 3 == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputBytes input(data, size);
    const fuzz::DrawCase c = fuzz::drawCase(input);
    const std::string name = "ville.psdl";
    const fuzz::ReaderVerdict verdict = fuzz::readerVerdict(c.bytes, name, c.options.midnightForm);

    fuzz::CheckedMap map;
    const fuzz::PassResult r = fuzz::drawPass(c, name, map);
    if (!r.ok) {
        fuzz::checkMessage(r.message);
        if (verdict.formRefused) {
            check(fuzz::isFormRefusal(r.message, name),
                  "forme refusée sans le dire : " + r.message);
        } else {
            check(!verdict.file, "dessin refusé sur un fichier lisible : " + r.message);
            check(r.message == verdict.message,
                  "message différent de celui du lecteur : " + r.message);
        }
        return 0;
    }
    check(verdict.file.has_value(), "dessin réussi sur un fichier illisible : " + verdict.message);
    check(!verdict.formRefused, "dessin réussi sur un fichier de l'autre forme");
    check(map.viewSet(), "vue jamais mise en place");
    const PsdlFile& f = *verdict.file;
    check(r.polygonCount == int64_t(f.polygons.size()),
          "polygonCount différent du nombre de polygones");
    const auto& outlines = r.outlines.polygonOutlines;
    check(outlines.size() == f.polygons.size() + 1 && outlines[0].empty(),
          "contours mal numérotés");
    std::string outlineFile;
    for (size_t p = 1; p < outlines.size(); ++p) {
        const std::string entry(outlines[p]);
        check(isOutlineString(entry), "contour mal formé : " + entry);
        outlineFile += entry + "\r\n";
    }
    check(r.outputs[1] == outlineFile, "le fichier _.txt ne reprend pas les contours");
    const std::string& report = r.outputs[0];
    check(report.size() >= 2 && report.compare(report.size() - 2, 2, "\r\n") == 0,
          "rapport sans CR LF final");
    if (c.options.writeVrml) {
        const std::string& wrl = r.outputs[2];
        check(wrl.rfind("#VRML V2.0 utf8\r\n", 0) == 0, "fichier VRML sans son en-tête");
        check(wrl.compare(wrl.size() - 2, 2, "\r\n") == 0, "fichier VRML sans CR LF final");
    }

    // The viewer takes every polygon of the map.
    if (!f.polygons.empty() && f.polygons.size() <= 200) {
        test::RecordingSurface surface;
        const auto message = voirpol("1-" + std::to_string(f.polygons.size()), r.outlines,
                                     c.options.midnightForm, surface);
        check(!message, "le visualiseur refuse les polygones du dessin");
    }
    return 0;
}
