// The progress of a command that reads its file twice (the check, the drawing with its VRML file):
// one climb from nothing to the whole over both reads, never back, the first read the first half.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/Dessine.h"
#include "commands/Verifier.h"
#include "common/Progress.h"
#include "support/CommandSupport.h"
#include "support/TempDir.h"

namespace quarlex {
namespace {

struct Recorded final : ProgressListener {
    void progressed(uint64_t done, uint64_t total) override {
        values.push_back(done);
        totals.push_back(total);
    }
    std::vector<uint64_t> values, totals;
};

TEST(CommandProgress, BothReadsOfAFileReadTwiceMakeOneClimb) {
    test::TempDir dir;
    const std::string input = dir.file("ville.psdl");
    test::writeFile(input, test::exampleCity());
    const uint64_t size = test::exampleCity().size();
    const std::vector<std::pair<std::string, std::function<void(ProgressListener&)>>> runs = {
        {"verifie",
         [&](ProgressListener& p) { verifie(test::pathsFor(input, Command::check), false, &p); }},
        {"dessine --vrml",
         [&](ProgressListener& p) {
             DrawOptions options;
             options.writeVrml = true;
             NoMap map;
             dessine(test::pathsFor(input, Command::draw), options, map, &p);
         }},
    };
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        Recorded progress;
        run(progress);
        ASSERT_FALSE(progress.values.empty());
        EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
        EXPECT_EQ(progress.values.back(), size);
        EXPECT_LE(progress.values.front(), size / 2);
        EXPECT_TRUE(std::all_of(progress.totals.begin(), progress.totals.end(),
                                [&](uint64_t t) { return t == size; }));
    }
}

}  // namespace
}  // namespace quarlex
