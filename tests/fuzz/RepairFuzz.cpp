// The repair's plan on any bytes: it refuses a file with a message or plans patches that lie
// inside the file, in order, one per change made; the repaired bytes are the input with those
// patches and nothing else changed; and repairing them again has nothing left to mend.
#include <string>

#include "check/RepairPass.h"
#include "common/ByteIo.h"
#include "common/Error.h"
#include "fuzz/FuzzSupport.h"

using namespace quarlex;
using quarlex::fuzz::check;

namespace {

std::string readAll(ByteSource& source) {
    std::string out, buffer(4096, '\0');
    while (const size_t n = source.readSome(buffer.data(), buffer.size())) out.append(buffer, 0, n);
    return out;
}

}  // namespace

// One byte (bits 0-2: bounds, no-last, neighbours; none set: all), then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputBytes input(data, size);
    const unsigned choice = input.byte() & 7;
    RepairMends mends;
    if (choice != 0) mends = {(choice & 1) != 0, (choice & 2) != 0, (choice & 4) != 0};
    const std::string bytes = input.rest();
    MemoryByteSource source(bytes, "ville.psdl");
    RepairPlan plan;
    try {
        plan = planRepair(source, mends, PassThreads::callingThread);
    } catch (const Error& e) {
        fuzz::checkMessage(e.what());
        return 0;
    }
    check(plan.changes() == static_cast<int64_t>(plan.patches.size()),
          "une modification sans sa pièce, ou l'inverse");
    uint64_t end = 0;
    for (const Patch& p : plan.patches) {
        check(p.offset >= end, "pièces qui se recouvrent ou hors d'ordre");
        end = p.offset + p.bytes.size();
        check(end <= bytes.size(), "pièce au-delà de la fin du fichier");
    }
    for (size_t i = 1; i < plan.lines.size(); ++i)
        check(plan.lines[i - 1].offset <= plan.lines[i].offset, "liste hors de l'ordre du fichier");

    MemoryByteSource again(bytes, "ville.psdl");
    PatchedSource patched(again, plan.patches);
    const std::string repaired = readAll(patched);
    check(repaired.size() == bytes.size(), "le fichier réparé n'a pas la longueur de l'entrée");
    std::string expected = bytes;
    for (const Patch& p : plan.patches) expected.replace(p.offset, p.bytes.size(), p.bytes);
    check(repaired == expected, "le fichier réparé diffère de l'entrée hors des pièces");

    MemoryByteSource second(repaired, "ville-repare.psdl");
    check(planRepair(second, mends, PassThreads::callingThread).changes() == 0,
          "une seconde réparation trouve à réparer");
    return 0;
}
