// The six commands themselves on files: the first byte names the command, the rest is that
// command's input as its pass's target reads it. A command succeeds exactly when its pass does in
// memory, writes exactly the pass's outputs (and only those the command keeps) beside the input,
// and leaves the window state as the pass says; a refused command gives the pass's message and
// leaves every output, earlier or absent, and the window state as they were, and no temporary
// file.
#include <string>
#include <vector>

#include "commands/CommandContext.h"
#include "commands/CommandPaths.h"
#include "commands/Dessine.h"
#include "commands/Eha.h"
#include "commands/GenVrml.h"
#include "commands/Hae.h"
#include "commands/Modifie.h"
#include "commands/VersMidtown.h"
#include "commands/WindowState.h"
#include "common/LineFormat.h"
#include "draw/MapRequests.h"
#include "fuzz/CommandPasses.h"
#include "fuzz/FuzzSupport.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

// One run: the command's files, which of them it writes, and the pass's result in memory.
struct Run {
    CommandPaths paths;
    std::vector<std::string> outputPaths;  // in the order of the pass's outputs
    std::vector<bool> written;             // which of them the command writes on success
    unsigned earlier = 0;
    fuzz::PassResult expected;
};

// A window state with a drawing already in it.
WindowState earlierState() {
    WindowState state;
    state.polygonsKnown = true;
    state.polygonCount = 1;
    state.polygonOutlines = {"", "1 2 3 "};
    return state;
}

bool isEarlierState(const WindowState& s) {
    return s.polygonCount == 1 && s.polygonOutlines.size() == 2 && s.polygonOutlines[1] == "1 2 3 ";
}

// The outputs are thrown away after each run: they are not flushed to the disk first.
CommandContext unflushed() {
    CommandContext context;
    context.outputs.flush = false;
    return context;
}

// Merges what a command learned into the window's state, as the window does; the status stays.
CommandResult mergedInto(WindowState& state, CommandResult result) {
    CommandResult status{result.status};
    state.merge(std::move(result));
    return status;
}

// Runs the command on the files and checks it against the pass.
template <typename Command>
void runAndCompare(const Run& run, const std::string& input, const std::string& successText,
                   Command command) {
    fuzz::writeWholeFile(run.paths.inputPath, input);
    const fuzz::OutputFiles outputs(run.outputPaths, run.earlier);
    std::string status;
    try {
        status = command().status;
    } catch (const Error& e) {
        check(!run.expected.ok, std::string("commande refusée où la passe réussit : ") + e.what());
        check(e.what() == run.expected.message,
              std::string("message différent de celui de la passe : ") + e.what());
        outputs.checkUnchanged({run.paths.inputPath}, e.what());
        return;
    }
    check(run.expected.ok, "commande réussie où la passe refuse : " + run.expected.message);
    check(status == successText, "texte de fin : " + status);
    std::vector<std::string> kept;
    for (size_t i = 0; i < run.outputPaths.size(); ++i) {
        // Outputs the command does not write are left as they were.
        if (run.written[i] || outputs.hadEarlier(i)) kept.push_back(run.outputPaths[i]);
        if (run.written[i]) {
            check(fuzz::readWholeFile(run.outputPaths[i]) == run.expected.outputs[i],
                  run.outputPaths[i] + " diffère de la sortie de la passe");
        }
    }
    outputs.checkOnly({run.paths.inputPath}, kept);
    check(fuzz::readWholeFile(run.paths.inputPath) == input, "le fichier d'entrée a changé");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputBytes input(data, size);
    const uint8_t command = input.byte() % 6;
    fuzz::clearWorkFolder();
    Run run;
    const auto in = [](const std::string& name) { return fuzz::workPath(name); };

    switch (command) {
        case 0: {
            const fuzz::DrawCase c = fuzz::drawCase(input);
            run.paths.inputPath = in("ville.psdl");
            run.paths.outputPath = in("ville$.txt");
            run.paths.polygonTextPath = in("ville_.txt");
            run.paths.vrmlPath = in("ville2.wrl");
            run.outputPaths = {run.paths.outputPath, run.paths.polygonTextPath, run.paths.vrmlPath};
            run.written = {c.options.keepReports, c.options.keepReports, c.options.writeVrml};
            run.earlier = c.earlier;
            NoMap passMap, commandMap;
            run.expected = fuzz::drawPass(c, run.paths.inputPath, passMap);
            WindowState state = earlierState();
            runAndCompare(run, c.bytes, "Dessin généré.", [&] {
                return mergedInto(state, dessine(run.paths, c.options, commandMap, unflushed()));
            });
            if (!run.expected.ok) {
                check(isEarlierState(state), "état de la fenêtre changé par un dessin refusé");
            } else {
                check(state.polygonCount == run.expected.polygonCount,
                      "polygonCount différent de celui de la passe");
                check(state.polygonOutlines == run.expected.outlines.polygonOutlines,
                      "contours de la fenêtre différents de ceux de la passe");
            }
            break;
        }
        case 1: {
            const fuzz::VrmlCase c = fuzz::vrmlCase(input);
            run.paths.inputPath = in("ville.psdl");
            run.paths.vrmlPath = in("ville.wrl");
            run.outputPaths = {run.paths.vrmlPath};
            run.written = {true};
            run.earlier = c.earlier;
            run.expected = fuzz::vrmlPass(c, run.paths.inputPath);
            WindowState state = earlierState();
            runAndCompare(run, c.bytes, "VRML généré.", [&] {
                return mergedInto(state, genVRML(run.paths, c.midnight, unflushed()));
            });
            if (!run.expected.ok) {
                check(isEarlierState(state), "état de la fenêtre changé par un VRML refusé");
            } else {
                check(state.polygonCount == run.expected.polygonCount,
                      "polygonCount différent de celui de la passe");
                for (int64_t p = 0; p <= state.polygonCount; ++p)
                    check(state.outline(p).empty(), "contour non vidé");
            }
            break;
        }
        case 2: {
            const fuzz::UpdateCase c = fuzz::updateCase(input);
            run.paths.inputPath = in("ville.psdl");
            run.paths.outputPath = in("ville2.psdl");
            run.outputPaths = {run.paths.outputPath};
            run.written = {true};
            run.earlier = c.earlier;
            run.expected = fuzz::updatePass(c, run.paths.inputPath);
            runAndCompare(run, c.bytes, "PSDL Midtown Madness 2 modifié.", [&] {
                return modifie(run.paths, c.boxes, fuzz::kUpdateSeed, unflushed());
            });
            break;
        }
        case 3: {
            const fuzz::ConvertCase c = fuzz::convertCase(input);
            run.paths.inputPath = in("nuit.psdl");
            run.paths.outputPath = in("nuit2.bin");
            run.outputPaths = {run.paths.outputPath};
            run.written = {true};
            run.earlier = c.earlier;
            run.expected = fuzz::convertPass(c, run.paths.inputPath);
            const std::string closing = "PSDL Midtown Madness 2 Converti.";
            const auto dropped = static_cast<int64_t>(run.expected.midnightBytesDropped);
            const std::string dropLine = groupedDecimalText(dropped) +
                                         (dropped < 2 ? " octet propre à Midnight retiré"
                                                      : " octets propres à Midnight retirés") +
                                         " ; chemins d'objets : 0.\n";
            runAndCompare(run, c.bytes, c.options.keepTrailer ? closing : dropLine + closing,
                          [&] { return vers_midtown(run.paths, unflushed(), c.options); });
            break;
        }
        case 4: {
            const fuzz::DumpCase c = fuzz::dumpCase(input);
            run.paths.inputPath = in("prog.exe");
            run.paths.outputPath = in("prog.asc");
            run.outputPaths = {run.paths.outputPath};
            run.written = {true};
            run.earlier = c.earlier;
            run.expected = fuzz::dumpPass(c, run.paths.inputPath);
            runAndCompare(run, c.bytes, "Fichier " + run.paths.outputPath + " généré.",
                          [&] { return eha(run.paths, c.boxes, unflushed()); });
            break;
        }
        default: {
            const fuzz::HexTextCase c = fuzz::hexTextCase(input);
            run.paths.inputPath = in("prog.asc");
            run.paths.outputPath = in("progbin");
            run.outputPaths = {run.paths.outputPath};
            run.written = {true};
            run.earlier = c.earlier;
            run.expected = fuzz::hexTextPass(c, run.paths.inputPath);
            runAndCompare(run, c.text, "Fichier " + run.paths.outputPath + " généré.",
                          [&] { return hae(run.paths, unflushed()); });
            break;
        }
    }
    return 0;
}
