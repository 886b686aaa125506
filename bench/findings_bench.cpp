// The window's "Vé&rifier" on a city with findings in every room, in one process and side by
// side: the check as the command line runs it (the report file only), then as the window runs it
// (the findings kept compactly too), the list's model filled from them, sorted by a column and
// filtered by a level, and the rooms marked by their worst level; each as a ratio to the check,
// with the memory the kept findings hold against the input's size.
// Usage: findings_bench CITY.psdl
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/FindingsList.h"
#include "app/KeptFindings.h"
#include "commands/OutputNaming.h"
#include "commands/Verifier.h"

using namespace quarlex;

namespace {

// The shortest of three runs, in seconds.
double seconds(const auto& what) {
    double best = 1e300;
    for (int r = 0; r < 3; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        what();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: findings_bench CITY.psdl\n");
        return 2;
    }
    CommandPaths paths;
    paths.inputPath = argv[1];
    assignOutputPaths(paths, Command::check);
    const double check = seconds([&] { verifie(paths, false); });
    std::shared_ptr<KeptFindings> kept;
    const double windowCheck = seconds([&] {
        kept = std::make_shared<KeptFindings>();
        verifie(paths, false, {}, nullptr, kept.get());
    });
    FindingsModel model;
    const double list = seconds([&] { model.setFindings(kept); });
    const double sorted = seconds([&] { model.sort(FindingsModel::code, Qt::DescendingOrder); });
    const double filtered = seconds([&] { model.setLevel(static_cast<int>(Severity::erreur)); });
    const double marked = seconds([&] { (void)kept->markedRooms(); });
    const double input = static_cast<double>(std::filesystem::file_size(paths.inputPath));
    std::printf("findings %zu\n", kept->size());
    std::printf("check, report only                 %8.1f ms\n", check * 1e3);
    std::printf("the window's check, findings kept  %8.1f ms  (%.2f x check)\n", windowCheck * 1e3,
                windowCheck / check);
    std::printf("the list filled                    %8.1f ms  (%.2f x check)\n", list * 1e3,
                list / check);
    std::printf("sorted by code                     %8.1f ms  (%.2f x check)\n", sorted * 1e3,
                sorted / check);
    std::printf("one level shown                    %8.1f ms  (%.2f x check)\n", filtered * 1e3,
                filtered / check);
    std::printf("rooms marked by level              %8.1f ms  (%.2f x check)\n", marked * 1e3,
                marked / check);
    std::printf("kept findings / input size         = %.2f  (%.1f MB)\n",
                double(kept->bytes()) / input, double(kept->bytes()) / 1e6);
    return 0;
}
