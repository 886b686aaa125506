// "Sortie en &VRML" on any bytes, in both forms: it succeeds exactly when the file starts with
// the magic of the form chosen and the PSDL reader reads its polygons, and then writes the VRML
// file, empties every outline and leaves no list file; otherwise it refuses the form or gives
// the reader's message and leaves the earlier VRML file (or its absence)
// and the window state as they were.
#include <string>

#include "commands/CommandPaths.h"
#include "commands/WindowState.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PsdlCommandCheck.h"
#include "commands/GenVrml.h"

using namespace quarlex;
using quarlex::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputBytes input(data, size);
    const uint8_t flags = input.byte();
    const bool midnight = flags & 1;
    const unsigned earlier = (flags >> 1) & 1;
    const std::string bytes = input.rest();

    fuzz::clearWorkFolder();
    CommandPaths paths;
    paths.inputPath = fuzz::workPath("ville.psdl");
    paths.outputPath = fuzz::workPath("ville$.txt");
    paths.vrmlPath = fuzz::workPath("ville.wrl");
    fuzz::writeWholeFile(paths.inputPath, bytes);
    const fuzz::OutputFiles outputs({paths.vrmlPath}, earlier);
    const fuzz::ReaderVerdict verdict = fuzz::readerVerdict(bytes, paths.inputPath, midnight);

    WindowState state;
    state.polygonsKnown = true;
    state.polygonCount = 1;
    state.polygonOutlines = {"", "1 2 3 "};
    std::string status;
    try {
        status = genVRML(paths, midnight, state);
    } catch (const Error& e) {
        fuzz::checkMessage(e.what());
        if (verdict.formRefused) {
            check(fuzz::isFormRefusal(e.what(), "ville.psdl"), std::string("forme refusée sans le dire : ") + e.what());
        } else {
            check(!verdict.file, std::string("VRML refusé sur un fichier lisible : ") + e.what());
            check(e.what() == verdict.message, std::string("message différent de celui du lecteur : ") + e.what());
        }
        check(state.polygonCount == 1 && state.polygonOutlines.size() == 2 && state.polygonOutlines[1] == "1 2 3 ",
              "état de la fenêtre changé par un VRML refusé");
        outputs.checkUnchanged({paths.inputPath}, e.what());
        return 0;
    }
    check(verdict.file.has_value(), "VRML réussi sur un fichier illisible : " + verdict.message);
    check(!verdict.formRefused, "VRML réussi sur un fichier de l'autre forme");
    check(status == "VRML généré.", "texte de fin : " + status);
    outputs.checkOnly({paths.inputPath}, {paths.vrmlPath});
    const PsdlFile& f = *verdict.file;
    check(state.polygonCount == int64_t(f.polygons.size()), "polygonCount différent du nombre de polygones");
    for (int64_t p = 0; p <= state.polygonCount; ++p) check(state.outline(p).empty(), "contour non vidé");
    const std::string wrl = fuzz::readWholeFile(paths.vrmlPath);
    check(wrl.rfind("#VRML V2.0 utf8\r\n", 0) == 0, "fichier VRML sans son en-tête");
    check(wrl.size() >= 2 && wrl.compare(wrl.size() - 2, 2, "\r\n") == 0, "fichier VRML sans CR LF final");
    return 0;
}
