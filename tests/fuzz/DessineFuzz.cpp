// "&Dessiner" on any bytes, in both forms, with and without the VRML file, with the reports kept
// or not: it succeeds exactly when the file starts with the magic of the form chosen and the
// PSDL reader reads it to its end; otherwise it refuses the form or gives the reader's message,
// and leaves every output, earlier or absent, as it was, the window
// state as it was, and no temporary or list file. After a success the outline strings are
// number triples (some after a ":"), the outline file holds them line by line, and the viewer
// accepts every polygon number.
#include <string>
#include <vector>

#include "commands/CommandPaths.h"
#include "commands/WindowState.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PsdlCommandCheck.h"
#include "commands/Dessine.h"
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
    const uint8_t flags = input.byte();
    DrawOptions options;
    options.midnightForm = flags & 1;
    options.writeVrml = flags & 2;
    options.keepReports = flags & 4;
    const unsigned earlier = flags >> 4;  // report, outline file, VRML file
    const std::string bytes = input.rest();

    fuzz::clearWorkFolder();
    CommandPaths paths;
    paths.inputPath = fuzz::workPath("ville.psdl");
    paths.outputPath = fuzz::workPath("ville$.txt");
    paths.polygonTextPath = fuzz::workPath("ville_.txt");
    paths.vrmlPath = fuzz::workPath("ville2.wrl");
    fuzz::writeWholeFile(paths.inputPath, bytes);
    const fuzz::OutputFiles outputs({paths.outputPath, paths.polygonTextPath, paths.vrmlPath}, earlier);
    const fuzz::ReaderVerdict verdict = fuzz::readerVerdict(bytes, paths.inputPath, options.midnightForm);

    WindowState state;
    state.polygonsKnown = true;
    state.polygonCount = 1;
    state.polygonOutlines = {"", "1 2 3 "};
    fuzz::CheckedMap map;
    std::string status;
    try {
        status = dessine(paths, options, map, state);
    } catch (const Error& e) {
        fuzz::checkMessage(e.what());
        if (verdict.formRefused) {
            check(fuzz::isFormRefusal(e.what(), "ville.psdl"), std::string("forme refusée sans le dire : ") + e.what());
        } else {
            check(!verdict.file, std::string("dessin refusé sur un fichier lisible : ") + e.what());
            check(e.what() == verdict.message, std::string("message différent de celui du lecteur : ") + e.what());
        }
        check(state.polygonCount == 1 && state.polygonOutlines.size() == 2 && state.polygonOutlines[1] == "1 2 3 ",
              "état de la fenêtre changé par un dessin refusé");
        outputs.checkUnchanged({paths.inputPath}, e.what());
        return 0;
    }
    check(verdict.file.has_value(), "dessin réussi sur un fichier illisible : " + verdict.message);
    check(!verdict.formRefused, "dessin réussi sur un fichier de l'autre forme");
    check(status == "Dessin généré.", "texte de fin : " + status);
    check(map.viewSet(), "vue jamais mise en place");
    const PsdlFile& f = *verdict.file;
    const bool keep = options.keepReports;
    std::vector<std::string> kept;
    // Reports that are not kept are left as they were.
    if (keep || outputs.hadEarlier(0)) kept.push_back(paths.outputPath);
    if (keep || outputs.hadEarlier(1)) kept.push_back(paths.polygonTextPath);
    if (options.writeVrml) kept.push_back(paths.vrmlPath);
    else if (outputs.hadEarlier(2)) kept.push_back(paths.vrmlPath);
    outputs.checkOnly({paths.inputPath}, kept);

    check(state.polygonCount == int64_t(f.polygons.size()), "polygonCount différent du nombre de polygones");
    check(state.polygonOutlines.size() == f.polygons.size() + 1 && state.polygonOutlines[0].empty(),
          "contours mal numérotés");
    std::string outlineFile;
    for (size_t p = 1; p < state.polygonOutlines.size(); ++p) {
        check(isOutlineString(state.polygonOutlines[p]), "contour mal formé : " + state.polygonOutlines[p]);
        outlineFile += state.polygonOutlines[p] + "\r\n";
    }
    if (keep) {
        check(fuzz::readWholeFile(paths.polygonTextPath) == outlineFile, "le fichier _.txt ne reprend pas les contours");
        const std::string report = fuzz::readWholeFile(paths.outputPath);
        check(report.size() >= 2 && report.compare(report.size() - 2, 2, "\r\n") == 0, "rapport sans CR LF final");
    }
    if (options.writeVrml) {
        const std::string wrl = fuzz::readWholeFile(paths.vrmlPath);
        check(wrl.rfind("#VRML V2.0 utf8\r\n", 0) == 0, "fichier VRML sans son en-tête");
    }

    // The viewer takes every polygon of the map.
    if (!f.polygons.empty() && f.polygons.size() <= 200) {
        test::RecordingSurface surface;
        const auto message = voirpol("1-" + std::to_string(f.polygons.size()), state, flags & 1, surface);
        check(!message, "le visualiseur refuse les polygones du dessin");
    }
    return 0;
}
