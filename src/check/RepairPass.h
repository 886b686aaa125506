// The repair of a Midtown-form file: what can be mended without guessing (the bounds, the last
// bit of a room's last attribute, the neighbours across edges that exactly two rooms share), each
// change with its room, offset, old and new value; everything else stays byte for byte. The plan
// is made in one read; the repaired bytes are the input with the plan's patches laid over it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/BlockPipeline.h"
#include "common/ByteIo.h"

namespace quarlex {

// The mends to make ("--only bounds,no-last,neighbours"; all by default).
struct RepairMends {
    bool bounds = true, noLast = true, neighbours = true;
};

// Bytes to lay over the input at an offset.
struct Patch {
    uint64_t offset = 0;
    std::string bytes;
};

// One line of the change list, in the check's text form: room (0: the file), offset, whether the
// change is made ("réparé") or only listed ("laissé"), the mend's code and what it says.
struct RepairLine {
    int64_t room = 0;
    uint64_t offset = 0;
    bool made = true;
    const char* code = "";
    std::string message;  // UTF-8
};

struct RepairPlan {
    std::vector<Patch> patches;     // by offset, none overlapping
    std::vector<RepairLine> lines;  // by offset
    int64_t changes() const;
};

// Reads a Midtown-form file once and plans its repair. Throws Error on a file of another form (a
// Midnight one with a pointer to "Vers Midtown"), one that ends among its rooms, or one that
// cannot be read; a file that ends before its bounds has them left as they are, and listed. The
// edges of a large city are looked at on several threads (callingThread: all on this one), for
// the same plan. inputSize, the file's size when known (0: not known), bounds the room tables
// set aside before the rooms are read, so that they do not grow by copies.
RepairPlan planRepair(ByteSource& input, const RepairMends& mends,
                      PassThreads threads = PassThreads::spread, uint64_t inputSize = 0);

// A source that reads input with the patches laid over it (for the check of the repaired file
// and its copy); it rewinds and reads again at an offset as input does.
class PatchedSource final : public ByteSource {
  public:
    PatchedSource(ByteSource& input, const std::vector<Patch>& patches)
        : input_(input), patches_(patches) {}
    size_t readSome(char* buf, size_t n) override;
    size_t readAt(uint64_t offset, char* buf, size_t n) override;
    const std::string& name() const override { return input_.name(); }
    bool rewind() override;

  private:
    void lay(uint64_t offset, char* buf, size_t n) const;

    ByteSource& input_;
    const std::vector<Patch>& patches_;
    uint64_t position_ = 0;
};

// The change list as the file "-repare.txt" holds it, handed to line one line at a time (UTF-8;
// the command writes them in Windows-1252 with CR LF): its head, one line per change, the counts.
// A line's text is valid during the call.
void forEachRepairListLine(const std::string& inputName, const RepairPlan& plan,
                           const std::function<void(std::string_view)>& line);

}  // namespace quarlex
