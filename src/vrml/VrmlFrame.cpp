#include "vrml/VrmlFrame.h"

#include <vector>

namespace quarlex::vrml {

namespace {

// Copies the lines of a list file, unchanged and in order, into out (whose writer w is flushed
// first), in large blocks straight from the file to the sink.
void copyList(TextWriter& w, ByteSink& out, const std::string& listPath) {
    w.flush();
    FileByteSource source(listPath);
    std::vector<char> block(size_t(1) << 20);
    for (size_t n = source.readSome(block.data(), block.size()); n != 0;
         n = source.readSome(block.data(), block.size())) {
        out.write(block.data(), n);
    }
}

}  // namespace

// Writes the whole VRML file into out: the frame, with shapeLineEnd appended to its third line,
// and the two lists. Every line ends with CR LF, as the lists' lines do.
void writeVrmlFile(ByteSink& out, std::string_view shapeLineEnd, const std::string& pointListPath,
                          const std::string& indexListPath) {
    TextWriter w(out);
    w.line(kFileLine);
    w.line(kViewpointLine);
    w.text(kShapeLine).text(shapeLineEnd).endLine();
    w.line(kPointsLine);
    copyList(w, out, pointListPath);
    w.line(kIndexLine);
    copyList(w, out, indexListPath);
    w.line(kEndLine);
    w.flush();
}

}  // namespace quarlex::vrml
