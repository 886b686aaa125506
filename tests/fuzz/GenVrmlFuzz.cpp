// The pass of "Sortie en &VRML" on any bytes, in memory, in both forms: it succeeds exactly when
// the file starts with the magic of the form chosen and the PSDL reader reads its polygons, with
// their count, and then writes a whole VRML text file; otherwise it refuses the form or gives the
// reader's message. (What the command adds on files, the
// fuzz_commands target checks.)
#include <string>

#include "fuzz/CommandPasses.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PsdlCommandCheck.h"

using namespace quarlex;
using quarlex::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputBytes input(data, size);
    const fuzz::VrmlCase c = fuzz::vrmlCase(input);
    const std::string name = "ville.psdl";
    const fuzz::ReaderVerdict verdict = fuzz::readerVerdict(c.bytes, name, c.midnight);

    const fuzz::PassResult r = fuzz::vrmlPass(c, name);
    if (!r.ok) {
        fuzz::checkMessage(r.message);
        if (verdict.formRefused) {
            check(fuzz::isFormRefusal(r.message, name),
                  "forme refusée sans le dire : " + r.message);
        } else {
            check(!verdict.file, "VRML refusé sur un fichier lisible : " + r.message);
            check(r.message == verdict.message,
                  "message différent de celui du lecteur : " + r.message);
        }
        return 0;
    }
    check(verdict.file.has_value(), "VRML réussi sur un fichier illisible : " + verdict.message);
    check(!verdict.formRefused, "VRML réussi sur un fichier de l'autre forme");
    check(r.polygonCount == int64_t(verdict.file->polygons.size()),
          "nombre de polygones différent de celui du lecteur");
    const std::string& wrl = r.outputs[0];
    check(wrl.rfind("#VRML V2.0 utf8\r\n", 0) == 0, "fichier VRML sans son en-tête");
    check(wrl.size() >= 2 && wrl.compare(wrl.size() - 2, 2, "\r\n") == 0,
          "fichier VRML sans CR LF final");
    return 0;
}
