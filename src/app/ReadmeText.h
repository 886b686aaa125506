// The README's usage sections, built into the window for its help.
#pragma once

namespace quarlex {

// From the first section after the introduction up to the installing notes, in Markdown.
const char* readmeUsage();

}  // namespace quarlex
