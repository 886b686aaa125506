// What the tests of the commands share: a small city that every PSDL command reads, the paths
// of a command's outputs as the window names them, and the message of a refused call.
#pragma once

#include <string>
#include <utility>

#include "commands/CommandPaths.h"
#include "commands/CommandResult.h"
#include "commands/OutputNaming.h"
#include "commands/WindowState.h"
#include "common/Error.h"
#include "support/PsdlBuilder.h"

namespace quarlex::test {

// Four vertices, two building heights, two textures, two polygons and a trailing "fin", in the
// Midtown form or (with the longer texture entries) in the Midnight form.
inline std::string exampleCity(bool midnight = false) {
    PsdlBuilder b;
    b.vertex(0, 0, 0).vertex(100, 2, 0).vertex(100, 0, 100).vertex(0, 3, 100);
    b.vertex2(10).vertex2(12);
    if (midnight) {
        b.header(0x31445350, 2).midnightTexture("route", 'x').midnightTexture("mur", 'y');
    } else {
        b.texture("route").texture("mur");
    }
    b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {80, 1, 3, 1, 2, 0});
    b.polygon({{1, 0}, {2, 0}, {3, 0}}, {80, 2, 0, 1});
    // The Midnight form's trailer starts with the flags and prop rules (room 0 first).
    return b.trailing(midnight ? std::string(6, '\0') + "fin" : "fin").bytes();
}

// The example city with its second room turned the other way: the two rooms share the edge
// between vertices 1 and 2 but neither names the other there, which the repair mends.
inline std::string seamCity() {
    PsdlBuilder b;
    b.vertex(0, 0, 0).vertex(100, 2, 0).vertex(100, 0, 100).vertex(0, 3, 100);
    b.vertex2(10).vertex2(12).texture("route").texture("mur");
    b.polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {80, 1, 3, 1, 2, 0});
    b.polygon({{2, 0}, {1, 0}, {3, 0}}, {80, 2, 0, 1});
    return b.trailing("fin").bytes();
}

// The paths of `command`'s outputs beside inputPath, formed by the window's own naming.
inline CommandPaths pathsFor(const std::string& inputPath, Command command) {
    CommandPaths paths;
    paths.inputPath = inputPath;
    assignOutputPaths(paths, command);
    return paths;
}

// What a command learned merged into state, as the window does; returns its status text.
inline std::string intoState(WindowState& state, CommandResult result) {
    std::string status = result.status;
    state.merge(std::move(result));
    return status;
}

// The message of the Error that f throws, or "(pas d'erreur)".
template <typename F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(pas d'erreur)";
}

}  // namespace quarlex::test
